// The veil over the cockpit view while the held modifier makes the wheel scroll the grid: the
// cards dim, a box in the middle says so, and clicks stop here instead of reaching the cards
// under it. It fades in and out; wheel turns pass on to whoever scrolls.
#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class QWheelEvent;

class CockpitOptionScrollOverlay : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFadeMs = 150;
  static constexpr qreal kVeilOpacity = 0.35;
  static constexpr qreal kBoxOpacity = 0.25;
  static constexpr qreal kContentOpacity = 0.92;

  explicit CockpitOptionScrollOverlay(QWidget* parent);

  // Fades in (raised over its siblings) or out (then hidden).
  void setWanted(bool wanted);
  bool wanted() const { return wanted_; }
  qreal opacity() const { return opacity_; }

  std::function<void(QWheelEvent*)> onWheel;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool wanted_ = false;
  qreal opacity_ = 0;
  QVariantAnimation fade_;
};
