#include "usage/view/usage_footer_view.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <cmath>
#include <utility>

#include "kit/appearance.h"
#include "usage/usage_store.h"
#include "usage/view/usage_burn_strip.h"
#include "usage/view/usage_quota_card.h"
#include "usage/view/usage_tint.h"
#include "usage/view/usage_window_pips.h"

namespace {

QWidget* slot(QWidget* parent, int y, int height) {
  auto* widget = new QWidget(parent);
  widget->setGeometry(UsageFooterView::kPadding, y, UsageFooterView::kContentWidth, height);
  return widget;
}

}  // namespace

UsageFooterView::UsageFooterView(UsageStore& usage, RadialStyle style, QWidget* parent)
    : QWidget(parent), usage_(usage), style_(style) {
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  cardsRow_ = slot(this, 0, kCardsHeight);
  auto* row = new QHBoxLayout(cardsRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  row->setAlignment(Qt::AlignCenter);
  burnSlot_ = slot(this, kCardsHeight + kSpacing, kBurnHeight);
  pipsSlot_ = slot(this, kCardsHeight + kBurnHeight + 2 * kSpacing, kPipsHeight);
  springTimer_.setInterval(16);
  connect(&springTimer_, &QTimer::timeout, this, &UsageFooterView::stepSpring);

  const auto changed = [this] { apply(UsageReadings::of(usage_)); };
  for (auto signal : {&UsageStore::claudeChanged, &UsageStore::cursorChanged, &UsageStore::sessionBurnChanged,
                      &UsageStore::claudeEnabledChanged, &UsageStore::cursorEnabledChanged,
                      &UsageStore::quotaSessionWindowsChanged})
    connect(&usage_, signal, this, changed);
  connect(&Appearance::shared(), &Appearance::schemeChanged, this, changed);
  readings_ = UsageReadings::of(usage_);
  rebuildCards();
  rebuildStrip(false);
  rebuildPips();
}

void UsageFooterView::setStyle(RadialStyle style) {
  if (style == style_) return;
  style_ = style;
  rebuildCards();
  rebuildStrip(false);
}

void UsageFooterView::apply(const UsageReadings& readings) {
  const UsageReadings old = std::exchange(readings_, readings);
  const bool enabledChanged = old.claudeEnabled != readings.claudeEnabled || old.cursorEnabled != readings.cursorEnabled;
  if (enabledChanged || ((old.claude != readings.claude || old.cursor != readings.cursor) && !showCardsInPlace()))
    rebuildCards();
  if (enabledChanged || old.sessionBurn != readings.sessionBurn ||
      old.claude.sessionResetsAt != readings.claude.sessionResetsAt)
    rebuildStrip(old.showsBurn() != readings.showsBurn());
  if (enabledChanged) {
    rebuildPips();
  } else if (pips_ && (old.quotaSessionWindows != readings.quotaSessionWindows ||
                       old.claude.sessionPercent != readings.claude.sessionPercent)) {
    pips_->setWindows(readings_.quotaSessionWindows, readings_.claude.sessionPercent);
    placePips();
  }
}

bool UsageFooterView::showCardsInPlace() {
  qsizetype card = 0;
  if (readings_.claudeEnabled && !cards_[card++]->showInPlace(readings_.claude, std::nullopt)) return false;
  return !readings_.cursorEnabled || cards_[card]->showInPlace(readings_.cursor, std::nullopt);
}

void UsageFooterView::rebuildCards() {
  qDeleteAll(cards_);
  cards_.clear();
  auto* row = static_cast<QHBoxLayout*>(cardsRow_->layout());
  const auto add = [&](const ProviderUsage& provider, QColor accent, const QString& logo) {
    auto* card = new UsageQuotaCard({provider, accent, logo, UsageCardChrome::radial(style_), nullptr, std::nullopt},
                                    cardsRow_);
    card->setFixedHeight(kCardsHeight);
    row->addWidget(card);
    cards_.append(card);
  };
  if (readings_.claudeEnabled) add(readings_.claude, UsageTint::systemCyan(), QStringLiteral("claude-code-logo"));
  if (readings_.cursorEnabled) add(readings_.cursor, UsageTint::systemPurple(), QStringLiteral("cursor-logo"));
}

void UsageFooterView::rebuildStrip(bool animate) {
  if (strip_ && animate && !readings_.showsBurn()) {
    delete leaving_;
    leaving_ = strip_;
  } else {
    delete strip_;
  }
  strip_ = nullptr;
  if (readings_.showsBurn()) {
    delete leaving_;
    strip_ = new UsageBurnStrip(*readings_.sessionBurn, readings_.claude.sessionResetsAt,
                                UsageCardChrome::radial(style_), true, QDateTime::currentDateTimeUtc(), burnSlot_);
    strip_->resize(kContentWidth, kBurnHeight);
    strip_->show();
  }
  const double target = readings_.showsBurn() ? 1 : 0;
  stripIn_.setTarget(target);
  if (!animate) stripIn_.snap(target);
  placeStrip();
  if (!stripIn_.settled() && !springTimer_.isActive()) {
    springClock_.start();
    springTimer_.start();
  }
}

void UsageFooterView::rebuildPips() {
  delete pips_;
  pips_ = nullptr;
  if (!readings_.claudeEnabled) return;
  pips_ = new UsageWindowPips(readings_.quotaSessionWindows, readings_.claude.sessionPercent, 3, pipsSlot_);
  // A child made after its parent showed stays hidden until shown.
  if (!pips_->pips().isEmpty()) pips_->show();
  placePips();
}

void UsageFooterView::placePips() {
  pips_->move((kContentWidth - pips_->width()) / 2, (kPipsHeight - pips_->height()) / 2);
}

void UsageFooterView::stepSpring() {
  const double seconds = static_cast<double>(springClock_.restart()) / 1000;
  const bool moving = stripIn_.step(std::min(seconds, 0.05));
  placeStrip();
  if (!moving) settleAnimations();
}

void UsageFooterView::settleAnimations() {
  springTimer_.stop();
  stripIn_.snap(stripIn_.target());
  delete leaving_;
  placeStrip();
}

void UsageFooterView::placeStrip() {
  // Off the slot's top edge at 0, in place at 1; the slot clips what lies above it.
  const int y = static_cast<int>(std::lround(-kBurnHeight * (1 - std::clamp(stripIn_.value(), 0.0, 1.5))));
  if (strip_) strip_->move(0, y);
  if (leaving_) leaving_->move(0, y);
}
