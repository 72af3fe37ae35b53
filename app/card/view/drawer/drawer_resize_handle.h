// The strip along the top of a card's drawer that sets its height: 10 points high with a capsule
// in its middle. Dragging up makes the drawer taller; during a drag the live height stays within
// 120 to 560 and starts from the nearest limit when the shown height lies outside them; the drag's
// end commits the height. The up-down resize cursor is pushed onto NavigatorCursorStack (this
// handle as owner) while the pointer is over the strip or a drag is under way, and popped once
// neither holds, on hide and on destruction.
//
// Main thread only. Distances are measured in global coordinates, so a drag that leaves the strip
// keeps going until release.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class DrawerResizeHandle : public QWidget {
  Q_OBJECT
 public:
  explicit DrawerResizeHandle(QWidget* parent = nullptr);
  ~DrawerResizeHandle() override;

  std::function<double()> shownHeight;           // the drawer's height outside a drag
  std::function<void(double)> onLiveHeight;      // each step of a drag
  std::function<void(double)> onCommit;          // the drag's end
  std::function<void()> onCancel;                // the handle went away during a drag

  void setCapsuleColor(const QColor& color);
  bool dragging() const { return dragBase_.has_value(); }
  bool cursorStacked() const { return cursorStacked_; }

  QSize sizeHint() const override { return {100, kHeight}; }
  static constexpr int kHeight = 10;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  double heightFor(double dy);
  void syncCursor();

  QColor capsule_;
  std::optional<double> pressY_;
  std::optional<double> dragBase_;
  bool pointerOnHandle_ = false;
  bool cursorStacked_ = false;
};
