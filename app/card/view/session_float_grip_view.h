// The session float's resize grip: a round dot in the bottom-right corner that reports raw press,
// drag (the mouse in global Qt coordinates) and release, and a double-click as a size reset. It
// takes its presses itself, so dragging it resizes the float rather than moving it.
#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>

class SessionFloatGripView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSide = 22;

  explicit SessionFloatGripView(QWidget* parent = nullptr);

  std::function<void(QPointF globalPoint)> onBegin;
  std::function<void(QPointF globalPoint)> onDrag;
  std::function<void()> onEnd;
  std::function<void()> onReset;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};
