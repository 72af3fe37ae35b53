// A strip the user drags to set the size of what it borders: a height when the pointer moves up
// and down over a horizontal strip, a width when it moves sideways over a vertical one. A drag
// counts from 1 point of movement; it starts from the bordered size fitted into the range (a
// value that is not finite counts as the minimum) and each step sets that start plus the whole
// movement since the press, fitted again, so overshooting a limit and coming back moves the size
// as soon as the pointer is back in range. Positions are global, so the strip moving under the
// pointer changes nothing. The size is handed out through callbacks: the caller stores it.
//
// The resize cursor of the axis is on the shared NavigatorCursorStack (the handle as owner) while
// the pointer is on the strip or a drag runs, even far from the strip, and popped once neither
// holds: on release away from it, on hide and on destruction. Main thread only.
#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

class ResizeHandle : public QWidget {
  Q_OBJECT
 public:
  // What the strip draws over its parent's ground.
  enum class Mark {
    none,          // nothing: the strip only takes the pointer
    capsule,       // a 36 × 4 capsule in its middle, in the capsule colour at 65 % of its opacity
    middleLine,    // a 1-point hairline along its middle
    leadingLine,   // a 1-point hairline along its top (horizontal strip) or left (vertical strip)
    trailingLine,  // along its bottom or right
  };
  // The pointer's way that makes the size grow: down or right, or up or left.
  enum class Grows { downOrRight, upOrLeft };

  struct Options {
    Qt::Orientation axis = Qt::Horizontal;  // the pointer's movement that resizes: Qt::Vertical sets a height
    Grows grows = Grows::downOrRight;
    int thickness = 10;                     // across the strip, fixed; along it the strip takes the room given
    double minimum = 0;
    std::function<double()> maximum;        // asked at every step: it may follow the screen
    bool wholePoints = false;               // sizes rounded to whole points, halves away from zero
    Mark mark = Mark::none;
    bool lightsUp = false;                  // a line turns accent while the pointer is on the strip or a drag runs
    bool grabsMouse = false;                // holds the mouse from press to release
    std::function<double()> start;          // the bordered size when a drag starts
    std::function<void()> onDragStarted;    // before the first step's size
    std::function<void(double)> onLive;     // every step of a drag
    std::function<void(double)> onCommit;   // once, the size the drag ends at
    std::function<void()> onCancel;         // the handle was hidden during a drag
  };

  explicit ResizeHandle(Options options, QWidget* parent = nullptr);
  ~ResizeHandle() override;

  // The smaller of `maximum` and the larger of `value` and `minimum`; a value that is not finite
  // counts as the minimum.
  static double clamp(double value, double minimum, double maximum);
  // The width a drag of `column` starts from: the shown one while a narrow window squeezes the
  // column below its stored width, so the edge follows the pointer from where it is.
  static double startWidth(const QWidget* column, double stored);

  // Called after a drag's end was committed and the handle no longer counts it as running (the
  // owner of the neighbouring columns lays them out once more). Set by that owner, not the
  // column that makes the handle.
  std::function<void()> onDragEnded;

  void setCapsuleColor(const QColor& color);
  int thickness() const { return options_.thickness; }
  bool dragging() const { return dragBase_.has_value(); }
  bool cursorStacked() const { return cursorStacked_; }
  QSize sizeHint() const override;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  double fit(double size) const;
  double sizeAt(const QPointF& global) const;
  bool lit() const { return pointerOnHandle_ || dragging(); }
  void paintLine(QPainter& painter) const;
  void paintCapsule(QPainter& painter) const;
  void reset();
  void syncCursor();

  Options options_;
  QColor capsule_;
  std::optional<QPointF> pressAt_;  // global coordinates
  std::optional<double> dragBase_;
  bool pointerOnHandle_ = false;
  bool cursorStacked_ = false;
};
