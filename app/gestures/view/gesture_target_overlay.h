// The camera picture's outline and the target rectangle drawn over it as a dashed outline, both in
// the HUD's state colour, edited with the mouse: a click on it enters edit mode (a click on it or anywhere else on
// the picture leaves it), the centre handle moves it and the bottom-right handle resizes it, each
// drag starting after 10 points of movement. Each step applies the whole drag to the rectangle as
// it stood when the drag began; the release makes the result the hand engine's target (from its
// next frame on) and stores it. Rectangles are in the picture's unit square (x right, y down, as
// the user sees it). Main thread only.
#pragma once

#include <QColor>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

#include "gestures/gesture_roi.h"

class GestureTargetOverlay : public QWidget {
  Q_OBJECT
 public:
  static constexpr double dragThreshold = 10;

  explicit GestureTargetOverlay(QWidget* parent = nullptr);

  std::function<void(bool)> onEditingStateChanged = [](bool) {};

  void setStateColor(const QColor& color);
  void setScale(double scale);
  // Back to the current target rectangle, out of edit mode, reporting its end when it was on.
  void reset();
  // Leaves edit mode (reporting it) when it is on.
  void endEditing();

  bool isEditing() const { return editing_; }
  QRectF shownRect() const { return live_.value_or(committed_); }
  // The shown rectangle in the overlay's points, and its two handles' hit circles.
  QRectF shownRectInPoints() const;
  QRectF bodyHandle() const;
  QRectF cornerHandle() const;
  // The outline's pen at the current scale.
  QPen outlinePen() const;
  double cornerRadius() const { return 10 * scale_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setEditing(bool editing);
  void dragTo(QPointF point);
  void finishDrag();

  QColor stateColor_;
  double scale_ = 1;
  bool editing_ = false;
  QRectF committed_;
  std::optional<QRectF> live_;
  std::optional<QRectF> dragAnchor_;
  // The press under way: where, on which handle (none: a click candidate), and whether it moved
  // past the threshold.
  std::optional<QPointF> pressAt_;
  std::optional<GestureROI::Handle> pressHandle_;
  bool pressOnTarget_ = false;
  bool dragging_ = false;
};
