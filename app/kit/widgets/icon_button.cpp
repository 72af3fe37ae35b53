#include "kit/widgets/icon_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "kit/navigator_hint_center.h"
#include "kit/widgets/navigator/navigator_hint_modifier.h"
#include "kit/widgets/navigator/navigator_pointer_modifier.h"
#include "kit/widgets/symbols.h"
#include "kit/widgets/plain_tooltip.h"

IconButton::IconButton(const QString& symbol, const QString& help, QWidget* parent)
    : IconButton(symbol, help, IconButtonLook::round(), parent) {}

IconButton::IconButton(const QString& symbol, const QString& help, IconButtonLook look, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), look_(std::move(look)) {
  setToolTip(PlainTooltip::of(help));
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);
  applyLook();
  connect(this, &QAbstractButton::clicked, this, &IconButton::runClick);
}

void IconButton::setSymbol(const QString& symbol) {
  if (symbol == symbol_) return;
  symbol_ = symbol;
  update();
}

void IconButton::setActiveSymbol(const std::optional<QString>& symbol) {
  activeSymbol_ = symbol;
  update();
}

QString IconButton::shownSymbol() const { return active_ && activeSymbol_ ? *activeSymbol_ : symbol_; }

void IconButton::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  update();
}

void IconButton::setLook(IconButtonLook look) {
  look_ = std::move(look);
  applyLook();
  update();
}

void IconButton::applyLook() {
  setFixedSize(look_.side, look_.side);
  using Pointer = IconButtonLook::Pointer;
  switch (look_.pointer) {
    case Pointer::inherited:
    case Pointer::stackedPointingHand: unsetCursor(); break;
    case Pointer::arrow: setCursor(Qt::ArrowCursor); break;
    case Pointer::pointingHand: setCursor(Qt::PointingHandCursor); break;
  }
  const bool stacked = look_.pointer == Pointer::stackedPointingHand;
  if (stacked && !hand_) hand_ = navigatorPointer(this);
  if (hand_) hand_->setActive(stacked);
}

void IconButton::setHint(const QString& id, const QString& text) {
  if (!hint_) hint_ = optionalNavigatorControlHint(this, id, text);
  else hint_->setHint(id, std::nullopt, text);
}

QString IconButton::hintId() const { return hint_ ? hint_->id() : QString(); }

void IconButton::runClick() {
  if (hint_) NavigatorHintCenter::shared().hideNow();
  if (onClick) onClick();
}

qreal IconButton::hoverAmount() const {
  if (hoverEase_ && hoverEase_->state() == QAbstractAnimation::Running) return hoverEase_->currentValue().toReal();
  return hovering_ ? 1 : 0;
}

// Mixed with premultiplied alpha, so that a clear rest colour fades the hovered one in rather than
// passing through black.
QColor IconButton::eased(const PaintColor& rest, const PaintColor& hovered) const {
  const QColor from = rest ? rest.of(*this) : QColor(Qt::transparent);
  const qreal amount = hovered ? hoverAmount() : 0;
  if (amount <= 0) return from;
  const QColor to = hovered.of(*this);
  if (amount >= 1) return to;
  const qreal alpha = from.alphaF() * (1 - amount) + to.alphaF() * amount;
  if (alpha <= 0) return QColor(Qt::transparent);
  const auto channel = [&](qreal a, qreal b) { return (a * from.alphaF() * (1 - amount) + b * to.alphaF() * amount) / alpha; };
  return QColor::fromRgbF(float(channel(from.redF(), to.redF())), float(channel(from.greenF(), to.greenF())),
                          float(channel(from.blueF(), to.blueF())), float(alpha));
}

QColor IconButton::ink() const {
  if (!isEnabled() && look_.disabledInk) return look_.disabledInk.of(*this);
  if (active_ && look_.activeInk) return look_.activeInk.of(*this);
  return eased(look_.ink, look_.hoverInk);
}

QColor IconButton::ground() const {
  if (active_ && look_.activeGround) return look_.activeGround.of(*this);
  return eased(look_.ground, look_.hoverGround);
}

void IconButton::setHovering(bool hovering) {
  if (hovering == hovering_) return;
  const qreal from = hoverAmount();
  hovering_ = hovering;
  if (look_.hoverEaseMs > 0 && isVisible()) {
    if (!hoverEase_) {
      hoverEase_ = new QVariantAnimation(this);
      hoverEase_->setEasingCurve(QEasingCurve::OutQuad);
      connect(hoverEase_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    hoverEase_->stop();
    // A turn broken off midway goes back in the time it had taken.
    const qreal to = hovering ? 1 : 0;
    hoverEase_->setDuration(std::max(1, int(look_.hoverEaseMs * std::abs(to - from))));
    hoverEase_->setStartValue(from);
    hoverEase_->setEndValue(to);
    hoverEase_->start();
  } else if (hoverEase_) {
    hoverEase_->stop();
  }
  update();
}

bool IconButton::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter: setHovering(true); break;
    case QEvent::Leave:
    case QEvent::HoverLeave: setHovering(false); break;
    case QEvent::Hide:
      // Hidden, it shows nothing to ease: the next show starts at rest.
      if (hoverEase_) hoverEase_->stop();
      hovering_ = false;
      break;
    default: break;
  }
  return QAbstractButton::event(event);
}

bool IconButton::hitButton(const QPoint& pos) const {
  if (!look_.hitsGround) return QAbstractButton::hitButton(pos);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), look_.radius, look_.radius);
  return shape.contains(QPointF(pos));
}

void IconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) painter.setOpacity(look_.disabledOpacity);
  const QRectF frame(rect());
  const QColor fill = ground();
  if (fill.alpha() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    if (look_.shape == IconButtonLook::Shape::circle) painter.drawEllipse(frame);
    else painter.drawRoundedRect(frame, look_.radius, look_.radius);
  }
  const QRectF box((width() - look_.symbol) / 2, (height() - look_.symbol) / 2, look_.symbol, look_.symbol);
  Symbols::paint(painter, shownSymbol(), box, ink());
  if (hasFocus() && focusRing_.fromKeyboard())
    FocusRing::paint(painter, frame, look_.shape == IconButtonLook::Shape::circle ? frame.width() / 2 : look_.radius);
}

// Qt's button takes a left press inside it and lets every other press through to its parent:
// here every press inside is the button's.
void IconButton::mousePressEvent(QMouseEvent* event) {
  const bool inside = hitButton(event->position().toPoint());
  QAbstractButton::mousePressEvent(event);
  if (inside) event->accept();
}

// The click may delete the button (a row rebuilt, a card closed): nothing of it is read after.
void IconButton::mouseReleaseEvent(QMouseEvent* event) {
  const bool inside = hitButton(event->position().toPoint());
  QAbstractButton::mouseReleaseEvent(event);
  if (inside) event->accept();
}

// Space is Qt's (pressed on the key's press, clicked on its release); Return and Enter click at
// once. Arrows are left to the surface (a list or a picker that moves with them), which had them
// before its buttons took the focus.
void IconButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (event->modifiers() & ~Qt::KeypadModifier) break;
      event->accept();
      click();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: event->ignore(); return;
    default: break;
  }
  QAbstractButton::keyPressEvent(event);
}

void IconButton::focusInEvent(QFocusEvent* event) {
  focusRing_.focusIn(event->reason());
  QAbstractButton::focusInEvent(event);
}

void IconButton::focusOutEvent(QFocusEvent* event) {
  focusRing_.focusOut(event->reason());
  QAbstractButton::focusOutEvent(event);
}
