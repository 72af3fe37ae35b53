// The clickable name of a worktree row. A single click waits the double-click interval before it
// selects (Qt delivers the first click of a double click first, and selecting at once would switch
// the centre column and the right panel before the rename field opens); a double click stops the
// wait and begins the rename. Either hides the hover hint at once. The pointing hand shows while
// the pointer is over it. The text is plain, elided where the row is short of room. Main thread
// only.
#pragma once

#include <functional>

#include "kit/widgets/elided_label.h"

class QTimer;

class WorktreeNameLabel : public ElidedLabel {
  Q_OBJECT
 public:
  explicit WorktreeNameLabel(QWidget* parent = nullptr);

  std::function<void()> onTap;
  std::function<void()> onBeginRename;
  bool tapPending() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QTimer* singleClick_;
  bool pressed_ = false;
  bool doubled_ = false;  // the release that ends a double click selects nothing
};
