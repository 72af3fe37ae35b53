#include "usage/view/usage_menu_list.h"

#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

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
  UsageReadings withOldPolling = readings;
  withOldPolling.inFlight = readings_.inFlight;
  // A poll starting or ending only turns the refresh button.
  const bool onlyPolling = withOldPolling == readings_;
  readings_ = readings;
  if (onlyPolling && refresh_)
    refresh_->setPolling(readings_.inFlight);
  else
    rebuild();
}

UsageQuotaCard* UsageMenuList::vendorCard() {
  const bool menubar = style_ == UsageMenuListStyle::menubar;
  QWidget* pips = nullptr;
  if (menubar) pips = new UsageWindowPips(readings_.quotaSessionWindows, readings_.claude.sessionPercent, 3, this);
  return new UsageQuotaCard({readings_.claude, Theme::Colors::always(), QStringLiteral("claude-code-logo"),
                             UsageCardChrome::menu(), pips,
                             menubar ? std::nullopt : readings_.claude.sessionResetsAt},
                            this);
}

void UsageMenuList::rebuild() {
  qDeleteAll(children_);
  children_.clear();
  cards_.clear();
  strip_ = nullptr;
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
    strip_ = new UsageBurnStrip(*readings_.sessionBurn, readings_.claude.sessionResetsAt, UsageCardChrome::menu(),
                                false, QDateTime::currentDateTimeUtc(), this);
    strip_->setGraphicsEffect(new QGraphicsOpacityEffect(strip_));
    add(strip_);
  }
  // A burn that comes unfolds the strip with the spring; a changed one keeps it in place (its
  // figures change), and one that goes takes it away.
  const std::optional<UsageBurn> burn = readings_.showsBurn() ? readings_.sessionBurn : std::nullopt;
  if (burn != shownBurn_) {
    if (burn && !shownBurn_) stripIn_.snap(0);
    shownBurn_ = burn;
    stripIn_.setTarget(burn ? 1 : 0);
    if (!burn) stripIn_.snap(0);
    if (!stripIn_.settled() && !springTimer_.isActive()) {
      springClock_.start();
      springTimer_.start();
    }
  }
  placeStrip();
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

void UsageMenuList::stepSpring() {
  const double seconds = static_cast<double>(springClock_.restart()) / 1000;
  const bool moving = stripIn_.step(std::min(seconds, 0.05));
  placeStrip();
  if (!moving) settleAnimations();
}

void UsageMenuList::settleAnimations() {
  springTimer_.stop();
  stripIn_.snap(stripIn_.target());
  placeStrip();
}

void UsageMenuList::placeStrip() {
  if (!strip_) return;
  const double shown = std::clamp(stripIn_.value(), 0.0, 1.0);
  strip_->setMaximumHeight(static_cast<int>(std::lround(strip_->sizeHint().height() * shown)));
  if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(strip_->graphicsEffect())) fade->setOpacity(shown);
}
