#include "card/view/cockpit_card_footer.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include "card/cockpit_session.h"
#include "card/view/cache_bar_explainer.h"
#include "card/view/cache_bar_ticker.h"
#include "card/view/cache_bar_view.h"
#include "card/view/context_bar_view.h"
#include "card/view/card_footer_label.h"
#include "card/view/card_footer_state.h"
#include "card/view/card_time_row.h"
#include "card/view/cockpit_card_state.h"
#include "kit/appearance.h"
#include "cockpit/card_relaunch.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/live_matching.h"
#include "kit/desktop/folder_access.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "tendrel/view/tendrel_bottles_view.h"

CockpitCardFooter::CockpitCardFooter(CockpitSession* session, const CardViewParts& parts, QWidget* parent)
    : QWidget(parent), session_(session), live_(parts.live), context_(parts.context), relaunches_(parts.relaunches) {
  setObjectName(QStringLiteral("cardFooter"));
  build();
  refreshBadges();
  refreshState();
  refreshTick();
  refreshBars();
  // Its colours are resolved when it refreshes: a change of appearance refreshes it.
  connect(&Appearance::shared(), &Appearance::schemeChanged, this, [this] {
    refreshBadges();
    refreshState();
    refreshTick();
    refreshBars();
  });
}

void CockpitCardFooter::build() {
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(4);
  state_ = new CardFooterLabel(this);
  row_->addWidget(state_);
  settings_ = new CardFooterLabel(this);
  settings_->onClick = [this] {
    if (session_) FolderAccess::announceDenied(session_->cwd(), session_->blockedReason().value_or(QString()));
  };
  settings_->setContent(QStringLiteral("gear"), localized(QStringLiteral("Cockpit Cwd Denied Settings")),
                        Theme::Colors::accent(), QString(), true);
  row_->addWidget(settings_);
  runAgain_ = new CardFooterLabel(this);
  // The relaunch replaces the card, and so this footer, in place: it runs after the click has
  // returned.
  runAgain_->onClick = [this] {
    if (!relaunches_) return;
    QTimer::singleShot(0, relaunches_.data(), [relaunches = relaunches_, session = session_] {
      if (relaunches && session) relaunches->relaunch(*session);
    });
  };
  runAgain_->setContent(QStringLiteral("arrow.clockwise"), localized(QStringLiteral("Cockpit Shell Run Again")),
                        Theme::Colors::accent(), localized(QStringLiteral("Cockpit Shell Run Again Help")), true);
  row_->addWidget(runAgain_);
  time_ = new CardTimeRow(this);
  row_->addSpacing(0);
  row_->addWidget(time_);
  firstLane_ = new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
  row_->addSpacerItem(firstLane_);
  secondLane_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  row_->addSpacerItem(secondLane_);
  QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  digits.setPointSizeF(9);
  usage_ = PlainLabel::create(this, digits);
  usage_->setObjectName(QStringLiteral("cardUsage"));
  row_->addWidget(usage_);
}

QColor CockpitCardFooter::tertiary() const { return CockpitCardState::textTertiary(supervised_, cold_); }

void CockpitCardFooter::setWidthClass(std::optional<double> width) {
  if (width == width_) return;
  width_ = width;
  applyWidth();
}

void CockpitCardFooter::setLook(bool supervised, bool cold) {
  if (supervised == supervised_ && cold == cold_) return;
  supervised_ = supervised;
  cold_ = cold;
  setMinimumHeight(supervised ? kBottlesHeight : 0);
  firstLane_->changeSize(supervised ? kBottlesLane : 8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
  refreshBottles();
  refreshBadges();
  refreshState();
  refreshTick();
}

void CockpitCardFooter::refreshBadges() {
  if (!session_ || !live_) return;
  const QList<CardBadge> badges = CardBadges::of(*session_, *live_, cold_);
  if (badges == badges_) return;
  badges_ = badges;
  while (badgeLabels_.size() < badges_.size()) {
    auto* label = new CardFooterLabel(this);
    row_->insertWidget(int(badgeLabels_.size()), label);
    badgeLabels_ << label;
  }
  for (int i = 0; i < badgeLabels_.size(); ++i) {
    CardFooterLabel* label = badgeLabels_[i];
    label->setVisible(i < badges_.size());
    if (i >= badges_.size()) continue;
    const CardBadge& badge = badges_[i];
    label->setContent(badge.symbol, badge.text, badge.color, badge.help, badge.kind == CardBadge::Kind::conflict);
  }
  applyWidth();
}

void CockpitCardFooter::refreshState() {
  if (!session_ || !live_) return;
  const CardFooterState::StateGroup group = CardFooterState::stateGroup(*session_, *live_, tertiary());
  state_->setVisible(group.label.has_value());
  if (group.label) state_->setContent(group.label->symbol, group.label->text, group.label->color, group.label->help);
  settings_->setVisible(group.settingsButton);
  runAgain_->setVisible(group.runAgainButton);
}

void CockpitCardFooter::refreshTick() {
  if (!session_ || !live_) return;
  const auto totals = live_->times().constFind(session_->id());
  const auto row = CardFooterState::timeRow(
      totals == live_->times().cend() ? std::nullopt : std::optional<LiveTotals>(*totals), tertiary());
  const bool hadTime = timeHasContent_;
  const bool hadUsage = usageHasContent_;
  timeHasContent_ = row.has_value();
  if (row) time_->setSegments(*row);
  const auto sample = live_->samples().constFind(session_->id());
  usageHasContent_ = sample != live_->samples().cend();
  // Set only when changed: each tick brings new samples, mostly with the same text.
  if (usageHasContent_) {
    const QString text = CardFooterState::usageText(*sample);
    if (usage_->text() != text) usage_->setText(text);
  }
  if (usage_->palette().color(QPalette::WindowText) != tertiary()) PlainLabel::setTextColor(usage_, tertiary());
  if (hadTime != timeHasContent_ || hadUsage != usageHasContent_ || !tickApplied_) applyWidth();
  tickApplied_ = true;
}

void CockpitCardFooter::applyWidth() {
  const bool tiny = CockpitCardState::isTiny(width_);
  for (CardFooterLabel* label : badgeLabels_) label->setIconOnly(tiny);
  for (CardFooterLabel* label : {state_, settings_, runAgain_}) label->setIconOnly(tiny);
  time_->setVisible(!tiny && timeHasContent_);
  usage_->setVisible(!tiny && usageHasContent_);
  // The instrument fills the second lane; the lane itself keeps only its stretch.
  secondLane_->changeSize(0, 0, supervised_ && !tiny ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Minimum);
  if (bottles_) bottles_->setVisible(supervised_ && !tiny);
  followBottles();
  const bool agent = session_ && session_->program().isAgent();
  if (contextBar_) contextBar_->setVisible(!tiny && agent);
  if (cacheBar_) cacheBar_->setVisible(!tiny && agent && !supervised_);
  row_->invalidate();
}

void CockpitCardFooter::refreshBars() {
  if (!session_ || !context_) return;
  const CacheBar& bar = session_->cacheBar();
  ContextBarView::Inputs context{session_->contextUsage(), bar.lastInput, bar.lastOutput, session_->contextModelLabel(),
                                 context_->contextAudit(*session_)};
  if (!contextBar_) {
    contextBar_ = new ContextBarView(context, QSize(48, 5), std::nullopt, this);
    row_->insertWidget(row_->indexOf(time_) + 1, contextBar_);
  } else {
    contextBar_->setInputs(context);
  }
  const CacheBarExplainer::Inputs cache = explainerInputs();
  // An armed and an unarmed bar are two views, so that arming or disarming closes an explainer.
  if (cacheBar_ && cacheBar_->inputs().armedAt.has_value() != cache.armedAt.has_value()) {
    delete cacheBar_;
    cacheBar_ = nullptr;
  }
  if (!cacheBar_) {
    cacheBar_ = new CacheBarView(cache, QSize(48, 5), Theme::Colors::hairline(), Theme::Colors::alarm(), this);
    row_->addWidget(cacheBar_);
  } else {
    cacheBar_->setInputs(cache);
  }
  refreshBottles();
  applyWidth();
}

// Used: the pings sent in this absence; expired: two failed pings or a cold cache.
void CockpitCardFooter::refreshBottles() {
  if (!session_ || !supervised_) return;
  if (!bottles_) {
    bottles_ = new TendrelBottlesView(13, this);
    bottles_->onExplain = [this] { explainBottles(); };
    row_->insertWidget(row_->indexOf(usage_), bottles_);
    bottles_->installEventFilter(this);
    connect(&CacheBarTicker::shared(), &CacheBarTicker::ticked, bottles_,
            [bottles = bottles_] { bottles->tick(CacheBarTicker::shared().now()); });
  }
  const CacheBar& bar = session_->cacheBar();
  TendrelBottlesView::Inputs inputs{session_->bottlesUsed(), session_->bottleStrikes() > 1 || cold_, bar.armedAt,
                                    bar.ttl, bar.invalidatedBy};
  bottles_->setInputs(inputs, CacheBarTicker::shared().now());
  followBottles();
  if (!bar.armedAt && bottlesExplainer_) bottlesExplainer_->close();
  if (bottlesExplainer_) bottlesExplainer_->setInputs(explainerInputs());
}

// The shared clock ticks the instrument while it is on screen with an armed window.
void CockpitCardFooter::followBottles() {
  if (!bottles_) return;
  if (bottles_->isVisible() && bottles_->armed()) CacheBarTicker::shared().subscribe(bottles_);
  else CacheBarTicker::shared().unsubscribe(bottles_);
}

bool CockpitCardFooter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == bottles_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
    if (event->type() == QEvent::Show) bottles_->tick(CacheBarTicker::shared().now());
    followBottles();
  }
  return QWidget::eventFilter(watched, event);
}

void CockpitCardFooter::explainBottles() {
  if (!bottles_ || !bottles_->armed()) return;
  if (!bottlesExplainer_) {
    bottlesExplainer_ = new CacheBarExplainer(explainerInputs(), bottles_);
    bottlesExplainer_->setAttribute(Qt::WA_DeleteOnClose);
  }
  bottlesExplainer_->move(bottles_->mapToGlobal(QPoint(0, bottles_->height() + 4)));
  bottlesExplainer_->show();
}

CacheBarExplainer::Inputs CockpitCardFooter::explainerInputs() const {
  CacheBarExplainer::Inputs cache;
  if (!session_) return cache;
  const CacheBar& bar = session_->cacheBar();
  if (bar.armedAt) cache = {bar.armedAt, bar.ttl, session_->resumeCost(), bar.invalidatedBy};
  return cache;
}

QStringList CockpitCardFooter::shownItems() const {
  QStringList items;
  for (int i = 0; i < badgeLabels_.size() && i < badges_.size(); ++i) items << QStringLiteral("badge:") + badges_[i].symbol;
  const auto add = [&](const QWidget* widget, const char* name) {
    if (widget && !widget->isHidden()) items << QString::fromLatin1(name);
  };
  add(state_, "state");
  add(settings_, "settings");
  add(runAgain_, "runAgain");
  add(time_, "time");
  add(contextBar_, "context");
  add(usage_, "usage");
  add(cacheBar_, "cache");
  add(bottles_, "bottles");
  return items;
}

void CockpitCardFooter::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onToggleFullView) onToggleFullView();
  event->accept();
}
