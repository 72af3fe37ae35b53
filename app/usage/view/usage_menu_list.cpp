#include "usage/view/usage_menu_list.h"

#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/appearance.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_label.h"
#include "usage/usage_store.h"
#include "usage/view/usage_burn_strip.h"
#include "usage/view/usage_quota_card.h"
#include "usage/view/usage_refresh_button.h"
#include "usage/view/usage_window_pips.h"

UsageMenuList::UsageMenuList(UsageStore& usage, UsageMenuListStyle style, QWidget* parent)
    : QWidget(parent), usage_(&usage), style_(style) {
  stack_ = new QVBoxLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->setSpacing(8);
  const auto changed = [this] {
    if (usage_) apply(UsageReadings::of(*usage_));
  };
  for (auto signal : {&UsageStore::claudeChanged, &UsageStore::cursorChanged, &UsageStore::sessionBurnChanged,
                      &UsageStore::claudeEnabledChanged, &UsageStore::cursorEnabledChanged,
                      &UsageStore::quotaSessionWindowsChanged, &UsageStore::inFlightChanged})
    connect(&usage, signal, this, changed);
  connect(&Appearance::shared(), &Appearance::schemeChanged, this, [this] { rebuild(); });
  springTimer_.setInterval(16);
  connect(&springTimer_, &QTimer::timeout, this, &UsageMenuList::stepSpring);
  readings_ = UsageReadings::of(usage);
  rebuild();
  settleAnimations();
}

void UsageMenuList::apply(const UsageReadings& readings) {
  if (readings == readings_) return;
  const UsageReadings old = std::exchange(readings_, readings);
  // A burn that goes keeps the parts: its strip folds away with the spring before it is dropped.
  const bool burnLeaves = old.showsBurn() && !readings_.showsBurn() && strip_;
  const bool sameParts = old.claudeEnabled == readings_.claudeEnabled && old.cursorEnabled == readings_.cursorEnabled &&
                         (old.showsBurn() == readings_.showsBurn() || burnLeaves);
  if (!sameParts || !showInPlace(old)) rebuild();
}

bool UsageMenuList::showInPlace(const UsageReadings& old) {
  qsizetype card = 0;
  if (readings_.claudeEnabled) {
    if (!cards_[card++]->showInPlace(readings_.claude, vendorResetLine())) return false;
    if (vendorPips_) vendorPips_->setWindows(readings_.quotaSessionWindows, readings_.claude.sessionPercent);
  }
  if (readings_.cursorEnabled && !cards_[card]->showInPlace(readings_.cursor, std::nullopt)) return false;
  // The strip's figures and its reset text are made with the time: a new reading makes it anew.
  if (strip_ && readings_.showsBurn() && (old.sessionBurn != readings_.sessionBurn || old.claude != readings_.claude))
    replaceStrip();
  followBurn();
  if (refresh_) refresh_->setPolling(readings_.inFlight);
  return true;
}

std::optional<QDateTime> UsageMenuList::vendorResetLine() const {
  return style_ == UsageMenuListStyle::menubar ? std::nullopt : readings_.claude.sessionResetsAt;
}

UsageQuotaCard* UsageMenuList::vendorCard() {
  vendorPips_ = nullptr;
  if (style_ == UsageMenuListStyle::menubar)
    vendorPips_ = new UsageWindowPips(readings_.quotaSessionWindows, readings_.claude.sessionPercent, 3, this);
  return new UsageQuotaCard({readings_.claude, Theme::Colors::always(), QStringLiteral("claude-code-logo"),
                             UsageCardChrome::menu(), vendorPips_, vendorResetLine()},
                            this);
}

UsageBurnStrip* UsageMenuList::makeStrip() {
  auto* strip = new UsageBurnStrip(*readings_.sessionBurn, readings_.claude.sessionResetsAt, UsageCardChrome::menu(),
                                   false, QDateTime::currentDateTimeUtc(), this);
  strip->setGraphicsEffect(new QGraphicsOpacityEffect(strip));
  return strip;
}

void UsageMenuList::replaceStrip() {
  const int index = stack_->indexOf(strip_);
  UsageBurnStrip* strip = makeStrip();
  children_.replace(children_.indexOf(strip_), strip);
  delete strip_;
  strip_ = strip;
  stack_->insertWidget(index, strip_);
  placeStrip();
}

void UsageMenuList::rebuild() {
  qDeleteAll(children_);
  children_.clear();
  cards_.clear();
  strip_ = nullptr;
  vendorPips_ = nullptr;
  hint_ = nullptr;
  refresh_ = nullptr;
  const auto add = [this](QWidget* child) {
    stack_->addWidget(child);
    children_.append(child);
  };
  if (readings_.claudeEnabled) {
    cards_.append(vendorCard());
    add(cards_.last());
  }
  if (readings_.cursorEnabled) {
    cards_.append(new UsageQuotaCard({readings_.cursor, Theme::Colors::plum(), QStringLiteral("cursor-logo"),
                                      UsageCardChrome::menu(), nullptr, std::nullopt},
                                     this));
    add(cards_.last());
  }
  if (readings_.showsBurn()) {
    strip_ = makeStrip();
    add(strip_);
  }
  followBurn();
  const bool anyEnabled = readings_.claudeEnabled || readings_.cursorEnabled;
  if (!anyEnabled) {
    hint_ = PlainLabel::create(this, DisplayFonts::system(DisplayFonts::TextStyle::caption));
    hint_->setObjectName(QStringLiteral("usageCardsOff"));
    hint_->setText(localized(QStringLiteral("Usage Cards Off")));
    PlainLabel::setTextColor(hint_, Theme::Colors::textTertiary());
    add(hint_);
  }
  if (style_ == UsageMenuListStyle::navigator && anyEnabled) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    refresh_ = new UsageRefreshButton(row);
    refresh_->setPolling(readings_.inFlight);
    refresh_->onClick = [usage = usage_] {
      if (usage) usage->refreshNow();
    };
    layout->addWidget(refresh_);
    add(row);
  }
}

void UsageMenuList::followBurn() {
  // A burn that comes unfolds the strip with the spring (from where it is, if one is still folding
  // away); a changed one keeps it in place (its figures change), and one that goes folds it back
  // with the spring, its last figures shown, then drops it.
  const std::optional<UsageBurn> burn = readings_.showsBurn() ? readings_.sessionBurn : std::nullopt;
  if (burn != shownBurn_) {
    if (burn && !shownBurn_ && !springTimer_.isActive()) stripIn_.snap(0);
    shownBurn_ = burn;
    stripIn_.setTarget(burn ? 1 : 0);
    if (!stripIn_.settled() && !springTimer_.isActive()) {
      springClock_.start();
      springTimer_.start();
    }
  }
  placeStrip();
}

void UsageMenuList::stepSpring() {
  const double seconds = static_cast<double>(springClock_.restart()) / 1000;
  const bool moving = stripIn_.step(std::min(seconds, 0.05));
  placeStrip();
  if (!moving) settleAnimations();
}

void UsageMenuList::settleAnimations() {
  springTimer_.stop();
  stripIn_.snap(stripIn_.target());
  if (strip_ && !shownBurn_) dropStrip();
  placeStrip();
}

void UsageMenuList::dropStrip() {
  children_.removeOne(strip_);
  delete strip_;
  strip_ = nullptr;
}

void UsageMenuList::placeStrip() {
  if (!strip_) return;
  const double shown = std::clamp(stripIn_.value(), 0.0, 1.0);
  strip_->setMaximumHeight(static_cast<int>(std::lround(strip_->sizeHint().height() * shown)));
  if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(strip_->graphicsEffect())) fade->setOpacity(shown);
}
