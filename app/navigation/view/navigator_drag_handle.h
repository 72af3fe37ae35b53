// The grip of a draggable navigator row: "line.3.horizontal" at 9 points in a 12 by 18 frame,
// the open-hand cursor over it. Dragging it closes any hint, calls the drag's `onBegin` and then
// starts a drag of the payload's text (text/plain) with a preview of the label and the symbol;
// when the drag's loop returns, the drag's `onEnd` runs.
#pragma once

#include <QPoint>
#include <QWidget>

#include "navigation/navigator_row_drag.h"

class QMimeData;

class NavigatorDragHandle : public QWidget {
  Q_OBJECT
 public:
  static constexpr int gripWidth = 12;
  static constexpr int gripHeight = 18;

  explicit NavigatorDragHandle(NavigatorRowDrag drag, QWidget* parent = nullptr);
  ~NavigatorDragHandle() override;

  void setDrag(NavigatorRowDrag drag) { drag_ = std::move(drag); }
  const NavigatorRowDrag& drag() const { return drag_; }
  bool hovering() const { return hovering_; }
  // The data a drag of this grip carries.
  QMimeData* makeMimeData() const;
  QSize sizeHint() const override { return {gripWidth, gripHeight}; }

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void setHovering(bool hovering);
  void startDrag();
  QPixmap preview() const;

  NavigatorRowDrag drag_;
  bool hovering_ = false;
  bool pressed_ = false;
  QPoint pressAt_;
};
