// The draggable edge of a side column of the workbench: a 1-point hairline under a 10-point
// transparent strip that reaches 9 points into the column. A drag counts from 1 point of movement,
// measured in global coordinates with the mouse grabbed, so the edge moving under the pointer
// changes nothing; every step sets the width from the width at the start of the drag (clamped)
// and the total translation, so overshooting a limit and coming back moves the edge as soon as
// the pointer is back in range. The left-right cursor is on the shared stack while the pointer is
// on the strip or a drag runs, and is popped on release outside, on hide and on destruction.
#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

class PanelResizeHandle : public QWidget {
  Q_OBJECT
 public:
  // `expandRight`: the column lies left of the handle and grows as the pointer goes right.
  enum class Direction { expandRight, expandLeft };
  static constexpr int strip = 10;

  // The maximum is asked for at each drag start (it may follow the screen).
  PanelResizeHandle(std::function<double()> width, std::function<void(double)> setWidth, double minWidth,
                    std::function<double()> maxWidth, Direction direction, QWidget* parent = nullptr);
  ~PanelResizeHandle() override;

  // The smaller of the maximum and the larger of `value` and the minimum.
  static double clamp(double value, double minWidth, double maxWidth);
  double clamp(double value) const { return clamp(value, minWidth_, maxWidth_()); }
  // The width a drag of `column` starts from: the shown one while a narrow window squeezes the
  // column below its stored width, so the edge follows the pointer from where it is.
  static double startWidth(const QWidget* column, double stored);
  Direction direction() const { return direction_; }
  bool dragging() const { return dragBase_.has_value(); }
  bool pointerOnHandle() const { return pointerOnHandle_; }
  bool cursorStacked() const { return cursorStacked_; }
  std::optional<double> liveWidth() const { return liveWidth_; }
  QSize sizeHint() const override { return {strip, 40}; }

  // Called once a drag ends, after the last width was set.
  std::function<void()> onDragEnded;

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  double widthFor(double base, double dx) const;
  void syncCursor();
  void reset();

  std::function<double()> width_;
  std::function<void(double)> setWidth_;
  double minWidth_;
  std::function<double()> maxWidth_;
  Direction direction_;
  std::optional<double> dragBase_;
  std::optional<double> liveWidth_;
  std::optional<QPointF> pressAt_;  // global coordinates
  bool pointerOnHandle_ = false;
  bool cursorStacked_ = false;
};
