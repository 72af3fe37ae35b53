#include "navigation/view/workbench/worktree_name_label.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include "kit/widgets/navigator/navigator_pointer_modifier.h"
#include "kit/navigator_hint_center.h"

WorktreeNameLabel::WorktreeNameLabel(QWidget* parent) : ElidedLabel(parent), singleClick_(new QTimer(this)) {
  singleClick_->setSingleShot(true);
  singleClick_->setTimerType(Qt::PreciseTimer);
  connect(singleClick_, &QTimer::timeout, this, [this] {
    NavigatorHintCenter::shared().hideNow();
    if (onTap) onTap();
  });
  navigatorPointer(this);
}

bool WorktreeNameLabel::tapPending() const { return singleClick_->isActive(); }

void WorktreeNameLabel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  doubled_ = false;
  event->accept();
}

void WorktreeNameLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (!click || doubled_) return;
  singleClick_->start(QApplication::doubleClickInterval());
}

void WorktreeNameLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  singleClick_->stop();
  doubled_ = true;
  NavigatorHintCenter::shared().hideNow();
  if (onBeginRename) onBeginRename();
}
