#include "navigation/view/navigator_icon_button.h"

#include <QEvent>
#include <QPainter>

#include "navigation/navigator_control_look.h"
#include "kit/navigator_hint_center.h"
#include "kit/widgets/navigator_hint_modifier.h"
#include "kit/widgets/navigator_pointer_modifier.h"
#include "kit/widgets/symbols.h"

namespace {
constexpr qreal kIconButtonRadius = 4;
constexpr qreal kIconButtonGlyph = 11;
}  // namespace

NavigatorIconButton::NavigatorIconButton(NavigatorRowAction action, QWidget* parent)
    : QAbstractButton(parent), action_(std::move(action)) {
  setFixedSize(side, side);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  navigatorPointer(this);
  hint_ = optionalNavigatorControlHint(this, hintId(), action_.hint);
  connect(this, &QAbstractButton::clicked, this, [this] {
    NavigatorHintCenter::shared().hideNow();
    if (action_.run) action_.run();
  });
}

void NavigatorIconButton::setAction(NavigatorRowAction action) {
  action_ = std::move(action);
  hint_->setHint(hintId(), std::nullopt, action_.hint);
  update();
}

QString NavigatorIconButton::hintId() const { return QStringLiteral("act:") + action_.id; }

bool NavigatorIconButton::event(QEvent* event) {
  if (const auto hovering = NavigatorControlLook::hoverChange(event)) {
    hovering_ = *hovering;
    update();
  }
  return QAbstractButton::event(event);
}

bool NavigatorIconButton::hitButton(const QPoint& pos) const {
  return NavigatorControlLook::hits(QRectF(rect()), kIconButtonRadius, pos);
}

void NavigatorIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  NavigatorControlLook::paintGround(p, QRectF(rect()), kIconButtonRadius, hovering_);
  QRectF glyph(0, 0, kIconButtonGlyph, kIconButtonGlyph);
  glyph.moveCenter(QRectF(rect()).center());
  Symbols::paint(p, action_.icon, glyph, NavigatorControlLook::glyphColor(hovering_, action_.tint));
}
