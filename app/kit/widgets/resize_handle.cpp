#include "kit/widgets/resize_handle.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "kit/theme.h"
#include "kit/widgets/navigator/navigator_cursor_stack.h"

ResizeHandle::ResizeHandle(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  if (options_.axis == Qt::Vertical) {
    setFixedHeight(options_.thickness);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  } else {
    setFixedWidth(options_.thickness);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  }
  setAttribute(Qt::WA_Hover);
}

ResizeHandle::~ResizeHandle() { reset(); }

QSize ResizeHandle::sizeHint() const {
  return options_.axis == Qt::Vertical ? QSize(40, options_.thickness) : QSize(options_.thickness, 40);
}

double ResizeHandle::clamp(double value, double minimum, double maximum) {
  if (!std::isfinite(value)) value = minimum;
  return std::min(maximum, std::max(value, minimum));
}

double ResizeHandle::startWidth(const QWidget* column, double stored) {
  return column->isVisible() && column->width() < stored ? column->width() : stored;
}

void ResizeHandle::setCapsuleColor(const QColor& color) {
  capsule_ = color;
  update();
}

double ResizeHandle::fit(double size) const {
  return clamp(options_.wholePoints ? std::round(size) : size, options_.minimum, options_.maximum());
}

double ResizeHandle::sizeAt(const QPointF& global) const {
  const QPointF moved = global - *pressAt_;
  const double along = options_.axis == Qt::Vertical ? moved.y() : moved.x();
  return fit(*dragBase_ + (options_.grows == Grows::downOrRight ? along : -along));
}

void ResizeHandle::enterEvent(QEnterEvent*) {
  pointerOnHandle_ = true;
  syncCursor();
  update();
}

void ResizeHandle::leaveEvent(QEvent*) {
  pointerOnHandle_ = false;
  syncCursor();
  update();
}

void ResizeHandle::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  const bool wasDragging = dragging();
  reset();
  if (wasDragging && options_.onCancel) options_.onCancel();
}

void ResizeHandle::reset() {
  if (pressAt_ && mouseGrabber() == this) releaseMouse();
  pointerOnHandle_ = false;
  dragBase_.reset();
  pressAt_.reset();
  syncCursor();
}

void ResizeHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressAt_ = event->globalPosition();
  if (options_.grabsMouse) grabMouse();
  event->accept();
}

void ResizeHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!pressAt_ || !(event->buttons() & Qt::LeftButton)) return;
  if (!dragBase_) {
    const QPointF moved = event->globalPosition() - *pressAt_;
    if (std::hypot(moved.x(), moved.y()) < 1) return;
    dragBase_ = fit(options_.start ? options_.start() : options_.minimum);
    syncCursor();
    if (options_.onDragStarted) options_.onDragStarted();
  }
  const double live = sizeAt(event->globalPosition());
  if (options_.onLive) options_.onLive(live);
  update();
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressAt_ || event->button() != Qt::LeftButton) return;
  const std::optional<double> ended = dragBase_ ? std::optional(sizeAt(event->globalPosition())) : std::nullopt;
  if (mouseGrabber() == this) releaseMouse();
  pressAt_.reset();
  dragBase_.reset();
  if (ended && options_.onCommit) options_.onCommit(*ended);
  // After a drag the pointer may be far from the strip: only a pointer still on it keeps the cursor.
  pointerOnHandle_ = rect().contains(mapFromGlobal(event->globalPosition()).toPoint());
  syncCursor();
  update();
  if (ended && onDragEnded) onDragEnded();
}

void ResizeHandle::syncCursor() {
  const bool wanted = pointerOnHandle_ || dragging();
  if (wanted && !cursorStacked_) {
    NavigatorCursorStack::shared().push(this, options_.axis == Qt::Vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    cursorStacked_ = true;
  } else if (!wanted && cursorStacked_) {
    NavigatorCursorStack::shared().pop(this);
    cursorStacked_ = false;
  }
}

void ResizeHandle::paintEvent(QPaintEvent*) {
  if (options_.mark == Mark::none) return;
  QPainter painter(this);
  if (options_.mark == Mark::capsule)
    paintCapsule(painter);
  else
    paintLine(painter);
}

void ResizeHandle::paintCapsule(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = capsule_;
  fill.setAlphaF(float(fill.alphaF() * 0.65));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  const QPointF middle(width() / 2.0, height() / 2.0);
  const QSizeF size = options_.axis == Qt::Vertical ? QSizeF(36, 4) : QSizeF(4, 36);
  painter.drawRoundedRect(QRectF(middle - QPointF(size.width() / 2, size.height() / 2), size), 2, 2);
}

// The line runs along the strip: across the drag's axis.
void ResizeHandle::paintLine(QPainter& painter) const {
  const bool horizontalStrip = options_.axis == Qt::Vertical;
  const qreal across = horizontalStrip ? height() : width();
  qreal at = 0;
  if (options_.mark == Mark::middleLine) at = (across - 1) / 2.0;
  if (options_.mark == Mark::trailingLine) at = across - 1;
  const QRectF line = horizontalStrip ? QRectF(0, at, width(), 1) : QRectF(at, 0, 1, height());
  painter.fillRect(line, options_.lightsUp && lit() ? Theme::Colors::accent() : Theme::Colors::hairline());
}
