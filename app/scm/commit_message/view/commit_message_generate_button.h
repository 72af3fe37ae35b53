// The split control of the source-control header: its left half asks for a generated commit
// message (a spinner while one is written), its right half opens the commit-message settings.
// It holds no state of the generation: the panel sets `generating` and the enabled state. A
// disabled control is dimmed and takes no clicks.
#pragma once

#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class CommitMessageGenerateButton : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHalfWidth = 24;
  static constexpr qreal kDisabledOpacity = 0.45;

  explicit CommitMessageGenerateButton(int controlHeight, QWidget* parent = nullptr);

  void setGenerating(bool generating);
  bool generating() const { return generating_; }

  std::function<void()> onGenerate;
  std::function<void()> onSettings;

  QRect generateRect() const { return {0, 0, kHalfWidth, controlHeight_}; }
  QRectF dividerRect() const { return {qreal(kHalfWidth), 4.0, 1.0, qreal(controlHeight_ - 8)}; }
  QRect settingsRect() const { return {kHalfWidth + 1, 0, kHalfWidth, controlHeight_}; }
  bool generateEnabled() const { return isEnabled() && !generating_; }
  bool settingsEnabled() const { return isEnabled(); }
  qreal opacity() const { return isEnabled() ? 1.0 : kDisabledOpacity; }

  QSize sizeHint() const override { return {2 * kHalfWidth + 1, controlHeight_}; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int controlHeight_;
  bool generating_ = false;
  int spinnerStep_ = 0;
  QTimer spinner_;
  ClickPress click_;
};
