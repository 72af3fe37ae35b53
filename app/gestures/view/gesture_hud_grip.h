// The HUD's round resize grip on the card's bottom-right corner: a press begins a resize, a drag
// reports the pointer's global position, the release ends it and a double click resets the size.
// A press here never moves the panel. Main thread only.
#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>

class GestureHUDGrip : public QWidget {
  Q_OBJECT
 public:
  explicit GestureHUDGrip(QWidget* parent = nullptr);

  std::function<void(QPointF)> onBegin = [](QPointF) {};
  std::function<void(QPointF)> onDrag = [](QPointF) {};
  std::function<void()> onEnd = [] {};
  std::function<void()> onReset = [] {};

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};
