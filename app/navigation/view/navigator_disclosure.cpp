#include "navigation/view/navigator_disclosure.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "navigation/navigator_control_look.h"
#include "kit/navigator_hint_center.h"
#include "kit/widgets/navigator/navigator_pointer_modifier.h"
#include "kit/widgets/symbols.h"

namespace {
constexpr qreal kDisclosureRadius = 3;
constexpr qreal kDisclosureGlyph = 9;
}  // namespace

NavigatorDisclosure::NavigatorDisclosure(bool expanded, bool hidden, std::function<void()> action, QWidget* parent)
    : QWidget(parent), expanded_(expanded), hidden_(!hidden), action_(std::move(action)) {
  setFixedSize(boxWidth, boxHeight);
  setAttribute(Qt::WA_Hover);
  pointer_ = navigatorPointer(this);
  setState(expanded, hidden);
}

void NavigatorDisclosure::setState(bool expanded, bool hidden) {
  expanded_ = expanded;
  if (hidden != hidden_) {
    hidden_ = hidden;
    pointer_->setActive(!hidden);
    // Clicks and hover pass to the row beneath, as over any empty part of it.
    setAttribute(Qt::WA_TransparentForMouseEvents, hidden);
    if (hidden) hovering_ = false;
  }
  update();
}

bool NavigatorDisclosure::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::HoverEnter: hovering_ = !hidden_; update(); break;
    case QEvent::HoverLeave:
    case QEvent::Hide: hovering_ = false; update(); break;
    default: break;
  }
  return QWidget::event(event);
}

void NavigatorDisclosure::mousePressEvent(QMouseEvent* event) {
  pressed_ = !hidden_ && event->button() == Qt::LeftButton &&
             NavigatorControlLook::hits(QRectF(rect()), kDisclosureRadius, event->position());
  event->accept();
}

void NavigatorDisclosure::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && NavigatorControlLook::hits(QRectF(rect()), kDisclosureRadius, event->position());
  pressed_ = false;
  event->accept();
  if (!click) return;
  NavigatorHintCenter::shared().hideNow();
  if (action_) action_();
}

void NavigatorDisclosure::paintEvent(QPaintEvent*) {
  if (hidden_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  NavigatorControlLook::paintGround(p, QRectF(rect()), kDisclosureRadius, hovering_);
  QRectF glyph(0, 0, kDisclosureGlyph, kDisclosureGlyph);
  glyph.moveCenter(QRectF(rect()).center());
  Symbols::paint(p, expanded_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), glyph,
                 NavigatorControlLook::glyphColor(hovering_));
}
