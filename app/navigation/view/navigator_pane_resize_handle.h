// The thin line between two navigator panes that the user drags to change a pane's height
// between two limits. A 7-point band takes hover and drags; the 1-point line in its middle is
// accent while the pointer is on it or a drag runs. A drag counts from 1 point of movement; its
// first change clamps the bound height (a value that is not finite counts as the minimum) and
// closes any hint. `expandUp` grows the pane as the handle goes down, `expandDown` as it goes up.
// The up-and-down cursor is on the shared stack while wanted: on the band or dragging, even far
// outside the band, until the drag ends or the handle goes away.
#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

class NavigatorPaneResizeHandle : public QWidget {
  Q_OBJECT
 public:
  enum class Direction { expandUp, expandDown };
  static constexpr int band = 7;

  NavigatorPaneResizeHandle(std::function<double()> height, std::function<void(double)> setHeight, double minHeight,
                            double maxHeight, Direction direction, QWidget* parent = nullptr);
  ~NavigatorPaneResizeHandle() override;

  double clamp(double value) const;
  bool dragging() const { return dragBase_.has_value(); }
  bool pointerOnHandle() const { return pointerOnHandle_; }
  bool cursorStacked() const { return cursorStacked_; }
  bool lit() const { return pointerOnHandle_ || dragging(); }
  QSize sizeHint() const override { return {40, band}; }

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  double sign() const { return direction_ == Direction::expandUp ? 1 : -1; }
  double translation(const QMouseEvent* event) const;
  void updateCursor();

  std::function<double()> height_;
  std::function<void(double)> setHeight_;
  double minHeight_;
  double maxHeight_;
  Direction direction_;
  std::optional<double> dragBase_;
  bool pointerOnHandle_ = false;
  bool cursorStacked_ = false;
  std::optional<QPointF> pressAt_;  // window coordinates
  bool recognised_ = false;
};
