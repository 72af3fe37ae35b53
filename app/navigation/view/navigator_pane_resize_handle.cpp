#include "navigation/view/navigator_pane_resize_handle.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "kit/widgets/navigator_cursor_stack.h"
#include "kit/navigator_hint_center.h"
#include "kit/theme.h"

NavigatorPaneResizeHandle::NavigatorPaneResizeHandle(std::function<double()> height,
                                                     std::function<void(double)> setHeight, double minHeight,
                                                     double maxHeight, Direction direction, QWidget* parent)
    : QWidget(parent), height_(std::move(height)), setHeight_(std::move(setHeight)), minHeight_(minHeight),
      maxHeight_(maxHeight), direction_(direction) {
  setFixedHeight(band);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_Hover);
}

NavigatorPaneResizeHandle::~NavigatorPaneResizeHandle() {
  pointerOnHandle_ = false;
  dragBase_.reset();
  updateCursor();
}

double NavigatorPaneResizeHandle::clamp(double value) const {
  if (!std::isfinite(value)) value = minHeight_;
  return std::min(std::max(value, minHeight_), maxHeight_);
}

bool NavigatorPaneResizeHandle::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::HoverEnter: pointerOnHandle_ = true; updateCursor(); update(); break;
    case QEvent::HoverLeave: pointerOnHandle_ = false; updateCursor(); update(); break;
    case QEvent::Hide:
      pointerOnHandle_ = false;
      dragBase_.reset();
      pressAt_.reset();
      updateCursor();
      break;
    default: break;
  }
  return QWidget::event(event);
}

double NavigatorPaneResizeHandle::translation(const QMouseEvent* event) const {
  return mapTo(window(), event->position()).y() - pressAt_->y();
}

void NavigatorPaneResizeHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressAt_ = mapTo(window(), event->position());
  recognised_ = false;
  event->accept();
}

void NavigatorPaneResizeHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!pressAt_ || !(event->buttons() & Qt::LeftButton)) return;
  const QPointF moved = mapTo(window(), event->position()) - *pressAt_;
  if (!recognised_ && std::hypot(moved.x(), moved.y()) < 1) return;
  recognised_ = true;
  if (!dragBase_) {
    dragBase_ = clamp(height_());
    NavigatorHintCenter::shared().hideNow();
  }
  setHeight_(clamp(*dragBase_ + sign() * translation(event)));
  updateCursor();
  update();
}

void NavigatorPaneResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressAt_ || event->button() != Qt::LeftButton) return;
  if (recognised_) {
    const double base = dragBase_ ? *dragBase_ : clamp(height_());
    setHeight_(clamp(base + sign() * translation(event)));
  }
  pressAt_.reset();
  recognised_ = false;
  dragBase_.reset();
  // The pointer may be far from the band after a drag: only a pointer still on it keeps the cursor.
  pointerOnHandle_ = rect().contains(event->position().toPoint());
  updateCursor();
  update();
}

void NavigatorPaneResizeHandle::updateCursor() {
  const bool wanted = pointerOnHandle_ || dragBase_.has_value();
  if (wanted && !cursorStacked_) {
    NavigatorCursorStack::shared().push(this, Qt::SizeVerCursor);
    cursorStacked_ = true;
  } else if (!wanted && cursorStacked_) {
    NavigatorCursorStack::shared().pop(this);
    cursorStacked_ = false;
  }
}

void NavigatorPaneResizeHandle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRectF(0, (height() - 1) / 2.0, width(), 1), lit() ? Theme::Colors::accent() : Theme::Colors::hairline());
}
