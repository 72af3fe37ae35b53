#include "usage/view/dashboard/usage_projection_block.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/debug_log.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "usage/dashboard/usage_projection_texts.h"
#include "usage/usage_format.h"
#include "usage/usage_history_store.h"
#include "usage/usage_store.h"
#include "usage/view/dashboard/usage_projection_chart.h"
#include "usage/view/dashboard/usage_section_label.h"

namespace {

QLabel* capsuleText(QWidget* parent, QFont::Weight weight, const QString& name) {
  QLabel* label = PlainLabel::create(parent, DisplayFonts::system(9.5, weight));
  label->setObjectName(name);
  return label;
}

void tintCapsule(QLabel* label, const QColor& tint, float fillOpacity, int sidePadding) {
  QColor fill = tint;
  fill.setAlphaF(fillOpacity);
  label->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:5px;padding:2px %3px;}")
                           .arg(fill.name(QColor::HexArgb), tint.name(QColor::HexArgb))
                           .arg(sidePadding));
}

QString projectionGapName(UsageProjectionGap gap) {
  switch (gap) {
    case UsageProjectionGap::waitingQuota: return QStringLiteral("waitingQuota");
    case UsageProjectionGap::freshCycle: return QStringLiteral("freshCycle");
    case UsageProjectionGap::thinCycle: return QStringLiteral("thinCycle");
    case UsageProjectionGap::noCycleData: break;
  }
  return QStringLiteral("noCycleData");
}

QString projectionStatusText(const ProviderUsage::Status& status) {
  switch (status.kind) {
    case ProviderUsage::Kind::error: return QStringLiteral("error(%1)").arg(status.text);
    case ProviderUsage::Kind::loading: return QStringLiteral("loading");
    case ProviderUsage::Kind::ok: return QStringLiteral("ok");
    case ProviderUsage::Kind::unauthenticated: return QStringLiteral("unauthenticated");
    case ProviderUsage::Kind::keychainDenied: return QStringLiteral("keychainDenied");
    case ProviderUsage::Kind::rateLimited: break;
  }
  return QStringLiteral("rateLimited");
}

}  // namespace

UsageProjectionBlock::UsageProjectionBlock(UsageStore& usage, QWidget* tooltipHost, QWidget* parent)
    : QWidget(parent), usage_(&usage) {
  setObjectName(QStringLiteral("projectionBlock"));
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(9);
  stack->addWidget(buildHeader());
  chart_ = new UsageProjectionChart(tooltipHost, this);
  stack->addWidget(chart_);
  stack->addWidget(buildGapView());
  stack->addStretch(1);
  connect(usage.history(), &UsageHistoryStore::aggregatesChanged, this, &UsageProjectionBlock::refresh);
  connect(&usage, &UsageStore::claudeChanged, this, &UsageProjectionBlock::refresh);
  refresh();
}

QWidget* UsageProjectionBlock::buildHeader() {
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(7);
  row->addWidget(UsageSectionLabel::make(QStringLiteral("Weekly Projection"), header));
  badge_ = capsuleText(header, QFont::Medium, QStringLiteral("overrunBadge"));
  row->addWidget(badge_);
  chip_ = capsuleText(header, QFont::DemiBold, QStringLiteral("resetChip"));
  tintCapsule(chip_, Theme::Colors::cancel(), 0.18f, 5);
  row->addWidget(chip_);
  row->addStretch(1);
  return header;
}

QWidget* UsageProjectionBlock::buildGapView() {
  gapView_ = new QWidget(this);
  gapView_->setObjectName(QStringLiteral("projectionGapView"));
  gapView_->setMinimumHeight(UsageProjectionChart::kHeight);
  auto* stack = new QVBoxLayout(gapView_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(6);
  stack->setAlignment(Qt::AlignCenter);
  gapMessage_ = PlainLabel::create(gapView_, DisplayFonts::system(11, QFont::Normal));
  gapMessage_->setAlignment(Qt::AlignCenter);
  gapMessage_->setWordWrap(true);
  PlainLabel::setTextColor(gapMessage_, Theme::Colors::textTertiary());
  stack->addWidget(gapMessage_);
  retry_ = new QPushButton(localized(QStringLiteral("Projection Retry")), gapView_);
  retry_->setObjectName(QStringLiteral("projectionRetry"));
  retry_->setFlat(true);
  retry_->setCursor(Qt::PointingHandCursor);
  retry_->setFont(DisplayFonts::system(11, QFont::Medium));
  retry_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1;}")
                            .arg(Theme::Colors::accent().name(QColor::HexArgb)));
  // The store may be gone by the time the button is pressed: then the press does nothing.
  connect(retry_, &QPushButton::clicked, this, [store = usage_] {
    if (store) store->refreshNow();
  });
  stack->addWidget(retry_, 0, Qt::AlignHCenter);
  return gapView_;
}

void UsageProjectionBlock::refresh() {
  if (usage_) setReading(usage_->claude(), usage_->history()->aggregates(), QDateTime::currentDateTimeUtc());
}

void UsageProjectionBlock::setReading(const ProviderUsage& claude, const UsageAggregates& aggregates,
                                      const QDateTime& now) {
  const UsageOverrunBadge badge = UsageProjectionTexts::overrunBadge(aggregates.quotaCeilingHits.size(),
                                                                       aggregates.daily.size());
  badge_->setText(badge.text);
  tintCapsule(badge_, badge.frequent ? Theme::Colors::cancel() : Theme::Colors::allow(), 0.14f, 6);
  std::optional<UsageProjection> projection;
  if (claude.weeklyPercent && claude.weeklyResetsAt)
    projection = UsageProjection::build(aggregates.daily, *claude.weeklyPercent, *claude.weeklyResetsAt, now);
  const std::optional<QString> chip = projection ? UsageProjectionTexts::resetChip(projection->percentAtReset)
                                                 : std::nullopt;
  chip_->setVisible(chip.has_value());
  chip_->setText(chip.value_or(QString()));
  if (projection) chart_->setProjection(*projection);
  chart_->setVisible(projection.has_value());
  const std::optional<UsageProjectionGap> gap =
      projection ? std::nullopt : UsageProjectionGaps::of(claude, aggregates.daily, now);
  gapView_->setVisible(gap.has_value());
  if (!gap) {
    loggedGap_.reset();
    loggedStatus_.reset();
    return;
  }
  gapMessage_->setText(UsageProjectionGaps::message(*gap));
  retry_->setVisible(*gap == UsageProjectionGap::waitingQuota);
  // Once when the reason comes on screen, and again whenever the vendor's status changes.
  if (isVisible() && (loggedGap_ != gap || loggedStatus_ != claude.status)) {
    loggedGap_ = gap;
    loggedStatus_ = claude.status;
    logGap(*gap, claude, aggregates.daily.size());
  }
}

void UsageProjectionBlock::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  loggedGap_.reset();
  refresh();
}

void UsageProjectionBlock::logGap(UsageProjectionGap gap, const ProviderUsage& claude, qsizetype dailyPoints) const {
  const QString weeklyPercent = claude.weeklyPercent ? QString::number(*claude.weeklyPercent) : QStringLiteral("nil");
  const QString weeklyReset = claude.weeklyResetsAt ? claude.weeklyResetsAt->toUTC().toString(Qt::ISODate)
                                                    : QStringLiteral("nil");
  DebugLog::event(QStringLiteral("usage_projection_gap"),
                  {{QStringLiteral("gap"), projectionGapName(gap)},
                   {QStringLiteral("claude_status"), projectionStatusText(claude.status)},
                   {QStringLiteral("weekly_pct"), weeklyPercent},
                   {QStringLiteral("weekly_reset"), weeklyReset},
                   {QStringLiteral("daily_points"), QString::number(dailyPoints)}});
}
