#include "card/view/drawer/drawer_resize_handle.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "card/view/drawer/drawer_height.h"
#include "kit/localization_manager.h"
#include "kit/widgets/navigator_cursor_stack.h"

DrawerResizeHandle::DrawerResizeHandle(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("drawerResizeHandle"));
  setFixedHeight(kHeight);
  setMouseTracking(true);
  setToolTip(localized(QStringLiteral("Terminal Drawer Resize")));
}

DrawerResizeHandle::~DrawerResizeHandle() {
  if (cursorStacked_) NavigatorCursorStack::shared().pop(this);
}

void DrawerResizeHandle::setCapsuleColor(const QColor& color) {
  capsule_ = color;
  update();
}

void DrawerResizeHandle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = capsule_;
  fill.setAlphaF(float(fill.alphaF() * 0.65));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(width() / 2.0 - 18, height() / 2.0 - 2, 36, 4), 2, 2);
}

void DrawerResizeHandle::enterEvent(QEnterEvent*) {
  pointerOnHandle_ = true;
  syncCursor();
}

void DrawerResizeHandle::leaveEvent(QEvent*) {
  pointerOnHandle_ = false;
  syncCursor();
}

void DrawerResizeHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressY_ = event->globalPosition().y();
  event->accept();
}

double DrawerResizeHandle::heightFor(double dy) {
  if (!dragBase_) dragBase_ = DrawerHeight::clamp(shownHeight ? shownHeight() : DrawerHeight::kMin);
  return DrawerHeight::clamp(*dragBase_ - dy);
}

void DrawerResizeHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!pressY_) return;
  const double dy = event->globalPosition().y() - *pressY_;
  if (!dragBase_ && std::abs(dy) < 1) return;
  const double live = heightFor(dy);
  if (onLiveHeight) onLiveHeight(live);
  syncCursor();
}

void DrawerResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressY_ || event->button() != Qt::LeftButton) return;
  const double dy = event->globalPosition().y() - *pressY_;
  pressY_.reset();
  const bool dragged = dragBase_.has_value() || std::abs(dy) >= 1;
  if (dragged) {
    const double height = heightFor(dy);
    dragBase_.reset();
    if (onCommit) onCommit(height);
  }
  pointerOnHandle_ = rect().contains(event->position().toPoint());
  syncCursor();
}

void DrawerResizeHandle::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  const bool wasDragging = dragBase_.has_value();
  pressY_.reset();
  dragBase_.reset();
  pointerOnHandle_ = false;
  syncCursor();
  if (wasDragging && onCancel) onCancel();
}

void DrawerResizeHandle::syncCursor() {
  const bool wanted = pointerOnHandle_ || dragBase_.has_value();
  if (wanted && !cursorStacked_) {
    NavigatorCursorStack::shared().push(this, Qt::SizeVerCursor);
    cursorStacked_ = true;
  } else if (!wanted && cursorStacked_) {
    NavigatorCursorStack::shared().pop(this);
    cursorStacked_ = false;
  }
}
