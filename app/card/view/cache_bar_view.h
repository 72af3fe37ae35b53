// The thin capsule that fills as the prompt cache's time to live runs out: empty at the write,
// full once cold or invalidated. Armed, it redraws on the shared 2-second clock and a click opens
// its explainer; without a window it is an empty capsule that takes no pointer.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "card/view/cache_bar_explainer.h"

class CacheBarView : public QWidget {
  Q_OBJECT
 public:
  CacheBarView(const CacheBarExplainer::Inputs& inputs, QSize size, QColor track, QColor fill, QWidget* parent = nullptr);

  // The elapsed share of the window at `t`, 0 to 1.
  static double fraction(const CacheBarExplainer::Inputs& inputs, const QDateTime& t);

  void setInputs(const CacheBarExplainer::Inputs& inputs);
  const CacheBarExplainer::Inputs& inputs() const { return inputs_; }
  double shownFraction() const { return shown_; }
  // Opens the explainer (a click on an armed bar).
  void explain();
  CacheBarExplainer* explainer() const { return explainer_; }

  QSize sizeHint() const override { return size_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void tick();
  void follow();

  CacheBarExplainer::Inputs inputs_;
  QSize size_;
  QColor track_;
  QColor fill_;
  double shown_ = 0;
  QPointer<CacheBarExplainer> explainer_;
};
