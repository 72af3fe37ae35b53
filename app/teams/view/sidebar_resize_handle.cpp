#include "teams/view/sidebar_resize_handle.h"

#include <QMouseEvent>
#include <cmath>

#include "teams/sidebar_width.h"
#include "kit/widgets/navigator_cursor_stack.h"

SidebarResizeHandle::SidebarResizeHandle(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("teamsResizeHandle"));
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
}

SidebarResizeHandle::~SidebarResizeHandle() {
  if (pushed_) NavigatorCursorStack::shared().pop(this);
}

void SidebarResizeHandle::adjustCursor() {
  const bool wanted = pointerOver_ || dragBase_.has_value();
  if (wanted && !pushed_) NavigatorCursorStack::shared().push(this, Qt::SizeHorCursor);
  if (!wanted && pushed_) NavigatorCursorStack::shared().pop(this);
  pushed_ = wanted;
}

void SidebarResizeHandle::enterEvent(QEnterEvent*) {
  pointerOver_ = true;
  adjustCursor();
}

void SidebarResizeHandle::leaveEvent(QEvent*) {
  pointerOver_ = false;
  adjustCursor();
}

void SidebarResizeHandle::hideEvent(QHideEvent*) {
  pointerOver_ = false;
  dragBase_.reset();
  adjustCursor();
}

void SidebarResizeHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressX_ = event->globalPosition().x();
}

void SidebarResizeHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const double moved = event->globalPosition().x() - pressX_;
  if (!dragBase_) {
    if (std::abs(moved) < 1) return;
    dragBase_ = SidebarWidth::shown(baseWidth ? baseWidth() : SidebarWidth::kDefault);
    adjustCursor();
  }
  if (onLiveWidth) onLiveWidth(SidebarWidth::shown(*dragBase_ + moved));
}

void SidebarResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragBase_) return;
  const int chosen = SidebarWidth::shown(*dragBase_ + event->globalPosition().x() - pressX_);
  dragBase_.reset();
  if (onWidthChosen) onWidthChosen(chosen);
  pointerOver_ = rect().contains(mapFromGlobal(event->globalPosition().toPoint()));
  adjustCursor();
}
