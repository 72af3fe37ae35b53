// The round grip in the embedded monitor panel's bottom-right corner. A press starts a resize
// (`onBegin`, with the pointer in global coordinates), a drag reports the pointer in global coordinates (`onDrag`), a release ends it
// (`onEnd`); the second press of a double click resets the size instead (`onReset`), and a third
// press starts an ordinary resize again. The grip keeps its mouse events: a press on it never
// moves the window. Main thread only.
#pragma once

#include <QWidget>
#include <functional>

class MobileMonitorGrip : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSide = 22;

  explicit MobileMonitorGrip(QWidget* parent = nullptr);

  std::function<void(const QPointF& global)> onBegin;
  std::function<void(const QPointF& global)> onDrag;
  std::function<void()> onEnd;
  std::function<void()> onReset;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};
