#include "navigation/view/navigator_row_menu.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>

#include "navigation/navigator_control_look.h"
#include "kit/widgets/navigator/navigator_pointer_modifier.h"
#include "kit/widgets/symbols.h"

namespace {
constexpr qreal kRowMenuRadius = 4;
constexpr qreal kRowMenuGlyph = 11;
}  // namespace

NavigatorRowMenu::NavigatorRowMenu(QString id, NavigatorMenuBuilder menu, QWidget* parent)
    : QToolButton(parent), id_(std::move(id)), builder_(std::move(menu)), menu_(new QMenu(this)) {
  setFixedSize(buttonWidth, buttonHeight);
  setFocusPolicy(Qt::NoFocus);
  setAutoRaise(true);
  setAttribute(Qt::WA_Hover);
  setPopupMode(QToolButton::InstantPopup);
  setMenu(menu_);
  navigatorPointer(this);
  connect(menu_, &QMenu::aboutToShow, this, [this] {
    menu_->clear();
    if (builder_) builder_(*menu_);
  });
}

void NavigatorRowMenu::setRow(const QString& id, NavigatorMenuBuilder menu) {
  id_ = id;
  builder_ = std::move(menu);
}

bool NavigatorRowMenu::event(QEvent* event) {
  if (const auto hovering = NavigatorControlLook::hoverChange(event)) {
    hovering_ = *hovering;
    update();
  }
  return QToolButton::event(event);
}

bool NavigatorRowMenu::hitButton(const QPoint& pos) const {
  return NavigatorControlLook::hits(QRectF(rect()), kRowMenuRadius, pos);
}

// Painted whole: no frame, no menu indicator.
void NavigatorRowMenu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF frame(0, 0, buttonHeight, buttonHeight);
  frame.moveCenter(QRectF(rect()).center());
  NavigatorControlLook::paintGround(p, frame, kRowMenuRadius, hovering_);
  QRectF glyph(0, 0, kRowMenuGlyph, kRowMenuGlyph);
  glyph.moveCenter(frame.center());
  Symbols::paint(p, QStringLiteral("ellipsis"), glyph, NavigatorControlLook::glyphColor(hovering_));
}
