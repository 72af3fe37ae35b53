#include "navigation/view/navigator_filter_bar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"
#include "kit/navigator_hint_center.h"
#include "kit/widgets/navigator/navigator_hint_modifier.h"
#include "kit/widgets/menus/menu_section.h"

namespace {

constexpr int kBarHeight = 28;
constexpr int kButtonSide = 24;
constexpr qreal kButtonRadius = 5;
constexpr qreal kGlyphSide = 14;  // a 12-point symbol with its circle

QPainterPath buttonShape(const QRectF& rect) {
  QPainterPath path;
  path.addRoundedRect(rect, kButtonRadius, kButtonRadius);
  return path;
}

}  // namespace

NavigatorFilterButton::NavigatorFilterButton(QWidget* parent) : QToolButton(parent) {
  setObjectName(QStringLiteral("navigatorFilterButton"));
  setFixedSize(kButtonSide, kButtonSide);
  setFocusPolicy(Qt::NoFocus);
  setAutoRaise(true);
  setPopupMode(QToolButton::InstantPopup);
  setAttribute(Qt::WA_Hover);
  setToolTip(localized(QStringLiteral("Navigator Filter Menu Help")));
  navigatorControlHint(this, QStringLiteral("nav-filter"), localized(QStringLiteral("Navigator Filter Menu Title")),
                       localized(QStringLiteral("Navigator Filter Menu Help")));
}

void NavigatorFilterButton::setFilters(const NavigatorFilters& filters) {
  filters_ = filters;
  update();
}

QString NavigatorFilterButton::symbol() const {
  return filters_.atDefaults() ? QStringLiteral("line.3.horizontal.decrease.circle")
                               : QStringLiteral("line.3.horizontal.decrease.circle.fill");
}

bool NavigatorFilterButton::hitButton(const QPoint& pos) const { return buttonShape(QRectF(rect())).contains(pos); }

// Drawn whole here: the style's button frame and menu indicator are not part of the look.
void NavigatorFilterButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool changed = !filters_.atDefaults();
  if (changed) {
    QColor ground = Theme::Colors::accent();
    ground.setAlphaF(0.14f);
    p.fillPath(buttonShape(QRectF(rect())), ground);
  }
  QRectF glyph(0, 0, kGlyphSide, kGlyphSide);
  glyph.moveCenter(QRectF(rect()).center());
  Symbols::paint(p, symbol(), glyph, changed ? Theme::Colors::accent() : Theme::Colors::textTertiary());
}

NavigatorFilterBar::NavigatorFilterBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("navigatorFilterBar"));
  setFixedHeight(kBarHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 0, 4, 0);
  row->setSpacing(1);
  button_ = new NavigatorFilterButton(this);
  row->addWidget(button_, 0, Qt::AlignVCenter);
  row->addStretch(1);

  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("navigatorFilterMenu"));
  MenuSection::add(*menu_, localized(QStringLiteral("Navigator Filter Section")));
  addToggle(QStringLiteral("Navigator Filter Show Deferred"), &NavigatorFilters::showDeferred);
  addToggle(QStringLiteral("Navigator Filter Show Shells"), &NavigatorFilters::showShells);
  addToggle(QStringLiteral("Navigator Filter Show Exited"), &NavigatorFilters::showExited);
  addToggle(QStringLiteral("Navigator Filter Show Archived"), &NavigatorFilters::showArchivedWorktrees);
  connect(menu_, &QMenu::aboutToShow, this, [this] {
    NavigatorHintCenter::shared().hideNow();
    readChecks();
  });
  button_->setMenu(menu_);
  readChecks();
}

void NavigatorFilterBar::addToggle(const QString& key, bool NavigatorFilters::*field) {
  QAction* action = menu_->addAction(localized(key));
  action->setCheckable(true);
  toggles_.append({action, field});
  connect(action, &QAction::triggered, this, [this, field] {
    NavigatorFilters next = filters_;
    next.*field = !(filters_.*field);
    // The check shows the bound value until the owner sets the new one.
    readChecks();
    if (onChange) onChange(next);
  });
}

void NavigatorFilterBar::readChecks() {
  for (const auto& [action, field] : toggles_) action->setChecked(filters_.*field);
}

void NavigatorFilterBar::setFilters(const NavigatorFilters& filters) {
  filters_ = filters;
  button_->setFilters(filters);
  readChecks();
}

void NavigatorFilterBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor ground = Theme::Colors::rowFill();
  ground.setAlphaF(ground.alphaF() * 0.35f);
  p.fillRect(rect(), ground);
}
