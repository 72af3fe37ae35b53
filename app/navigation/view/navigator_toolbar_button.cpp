#include "navigation/view/navigator_toolbar_button.h"

#include <QEvent>
#include <QPainter>

#include "navigation/navigator_control_look.h"
#include "kit/navigator_hint_center.h"
#include "kit/widgets/navigator/navigator_hint_modifier.h"
#include "kit/widgets/navigator/navigator_pointer_modifier.h"
#include "kit/widgets/symbols.h"
#include "kit/theme.h"

namespace {
constexpr qreal kToolbarRadius = 5;
}  // namespace

NavigatorToolbarButton::NavigatorToolbarButton(QString icon, QString hint, std::optional<QString> hintTitle, int size,
                                               bool active, std::function<void()> run, QWidget* parent)
    : QAbstractButton(parent), icon_(std::move(icon)), hint_(std::move(hint)), size_(size), active_(active),
      run_(std::move(run)) {
  setFixedSize(size, size);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  navigatorPointer(this);
  navigatorControlHint(this, hintId(), hintTitle, hint_);
  connect(this, &QAbstractButton::clicked, this, [this] {
    NavigatorHintCenter::shared().hideNow();
    if (run_) run_();
  });
}

QString NavigatorToolbarButton::hintId() const { return QStringLiteral("tb:") + icon_ + QLatin1Char(':') + hint_; }

void NavigatorToolbarButton::setActive(bool active) {
  active_ = active;
  update();
}

QColor NavigatorToolbarButton::glyphColor() const {
  if (active_) return Theme::Colors::accent();
  return NavigatorControlLook::glyphColor(hovering_);
}

bool NavigatorToolbarButton::event(QEvent* event) {
  if (const auto hovering = NavigatorControlLook::hoverChange(event)) {
    hovering_ = *hovering;
    update();
  }
  return QAbstractButton::event(event);
}

bool NavigatorToolbarButton::hitButton(const QPoint& pos) const {
  return NavigatorControlLook::hits(QRectF(rect()), kToolbarRadius, pos);
}

void NavigatorToolbarButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  NavigatorControlLook::paintGround(p, QRectF(rect()), kToolbarRadius, hovering_);
  QRectF glyph(0, 0, glyphSize(), glyphSize());
  glyph.moveCenter(QRectF(rect()).center());
  Symbols::paint(p, icon_, glyph, glyphColor());
}
