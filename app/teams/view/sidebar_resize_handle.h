// The strip over the Teams sidebar's trailing edge that drags its width: while the pointer is
// over it or a drag runs, the left-right resize cursor is on the shared cursor stack, owned by
// the handle and popped when neither holds (also when the handle hides or goes). A drag reports
// the width it shows on every move and the width to store once, when it ends. Main thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class SidebarResizeHandle : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 8;

  explicit SidebarResizeHandle(QWidget* parent);
  ~SidebarResizeHandle() override;

  std::function<double()> baseWidth;                // the stored width when a drag starts
  std::function<void(int shown)> onLiveWidth;       // every move of a drag
  std::function<void(int stored)> onWidthChosen;    // once, at the end of a drag

  bool cursorPushed() const { return pushed_; }
  bool dragging() const { return dragBase_.has_value(); }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void adjustCursor();

  bool pointerOver_ = false;
  bool pushed_ = false;
  std::optional<int> dragBase_;
  double pressX_ = 0;
};
