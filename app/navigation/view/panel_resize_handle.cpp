#include "navigation/view/panel_resize_handle.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "kit/theme.h"
#include "kit/widgets/navigator_cursor_stack.h"

PanelResizeHandle::PanelResizeHandle(std::function<double()> width, std::function<void(double)> setWidth,
                                     double minWidth, std::function<double()> maxWidth, Direction direction,
                                     QWidget* parent)
    : QWidget(parent), width_(std::move(width)), setWidth_(std::move(setWidth)), minWidth_(minWidth),
      maxWidth_(std::move(maxWidth)), direction_(direction) {
  setFixedWidth(strip);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  setAttribute(Qt::WA_Hover);
}

PanelResizeHandle::~PanelResizeHandle() { reset(); }

double PanelResizeHandle::startWidth(const QWidget* column, double stored) {
  return column->isVisible() && column->width() < stored ? column->width() : stored;
}

double PanelResizeHandle::clamp(double value, double minWidth, double maxWidth) {
  if (!std::isfinite(value)) value = minWidth;
  return std::min(maxWidth, std::max(value, minWidth));
}

double PanelResizeHandle::widthFor(double base, double dx) const {
  return clamp(direction_ == Direction::expandRight ? base + dx : base - dx);
}

void PanelResizeHandle::reset() {
  if (pressAt_ && mouseGrabber() == this) releaseMouse();
  pointerOnHandle_ = false;
  dragBase_.reset();
  liveWidth_.reset();
  pressAt_.reset();
  syncCursor();
}

bool PanelResizeHandle::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::HoverEnter: pointerOnHandle_ = true; syncCursor(); break;
    case QEvent::HoverLeave: pointerOnHandle_ = false; syncCursor(); break;
    case QEvent::Hide: reset(); break;
    default: break;
  }
  return QWidget::event(event);
}

void PanelResizeHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressAt_ = event->globalPosition();
  grabMouse();
  event->accept();
}

void PanelResizeHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!pressAt_ || !(event->buttons() & Qt::LeftButton)) return;
  const QPointF moved = event->globalPosition() - *pressAt_;
  if (!dragBase_ && std::hypot(moved.x(), moved.y()) < 1) return;
  if (!dragBase_) dragBase_ = clamp(width_());
  liveWidth_ = widthFor(*dragBase_, moved.x());
  setWidth_(*liveWidth_);
  syncCursor();
}

void PanelResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressAt_ || event->button() != Qt::LeftButton) return;
  const bool dragged = dragBase_.has_value();
  if (dragged) setWidth_(widthFor(*dragBase_, event->globalPosition().x() - pressAt_->x()));
  if (mouseGrabber() == this) releaseMouse();
  pressAt_.reset();
  dragBase_.reset();
  liveWidth_.reset();
  // After a drag the pointer may be far from the strip: only a pointer still on it keeps the cursor.
  pointerOnHandle_ = rect().contains(mapFromGlobal(event->globalPosition()).toPoint());
  syncCursor();
  if (dragged && onDragEnded) onDragEnded();
}

void PanelResizeHandle::syncCursor() {
  const bool wanted = pointerOnHandle_ || dragBase_.has_value();
  if (wanted && !cursorStacked_) {
    NavigatorCursorStack::shared().push(this, Qt::SizeHorCursor);
    cursorStacked_ = true;
  } else if (!wanted && cursorStacked_) {
    NavigatorCursorStack::shared().pop(this);
    cursorStacked_ = false;
  }
}

void PanelResizeHandle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The hairline sits on the column's outer edge: the strip's trailing side for a column on the
  // left, its leading side for a column on the right.
  const qreal x = direction_ == Direction::expandRight ? width() - 1 : 0;
  p.fillRect(QRectF(x, 0, 1, height()), Theme::Colors::hairline());
}
