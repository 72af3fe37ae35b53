#include "phone/mobile_usage_cache.h"

#include <cmath>

#include "kit/localization_manager.h"
#include "report/activity_segmenter.h"
#include "report/report_builder.h"
#include "report/report_calendar.h"
#include "kit/background_call.h"
#include "transcripts/usage_pricing.h"

namespace {

double phoneSeconds(const QDateTime& moment) { return double(moment.toMSecsSinceEpoch()) / 1000; }

std::optional<qint64> wholeMinutes(const std::optional<double>& seconds) {
  if (!seconds || !std::isfinite(*seconds)) return std::nullopt;
  return qint64(std::trunc(*seconds / 60));
}

// What one report build needs, gathered step by step.
struct PhoneReportInputs {
  double now = 0;
  ActivityEvents events;
  QList<SessionSummary> summaries;
  QList<UsageWindow> windows;
  qint64 quotaCeilingHits = 0;
  std::optional<QuotaDiagnostics> diagnostics;
};

}  // namespace

MobileUsageCache::MobileUsageCache(Inputs inputs, QObject* parent) : QObject(parent), inputs_(std::move(inputs)) {
  if (!inputs_.now) inputs_.now = [] { return QDateTime::currentDateTimeUtc(); };
}

QString MobileUsageCache::shortModelLabel(const QString& label) { return UsagePricing::shortName(label); }

QString MobileUsageCache::planAdviceText(PlanAdvice advice) {
  switch (advice) {
    case PlanAdvice::planIsTheLimit: return localized(QStringLiteral("Report Plan Advice Limit"));
    case PlanAdvice::ceilingIsTheConstraint: return localized(QStringLiteral("Report Plan Advice Constraint"));
    case PlanAdvice::comeBackSooner: return localized(QStringLiteral("Report Plan Advice Come Back Sooner"));
    case PlanAdvice::none: return QString();
  }
  return QString();
}

void MobileUsageCache::refreshDailyIfNeeded(std::function<void()> done) {
  if (inputs_.wake) inputs_.wake();
  const QDateTime now = inputs_.now();
  if ((dailyRefreshedAt_ && dailyRefreshedAt_->secsTo(now) < kRefreshSeconds) || !inputs_.report.aggregates) {
    if (done) done();
    return;
  }
  // Set before the scan: snapshots during it keep the previous caches and start no second scan.
  dailyRefreshedAt_ = now;
  inputs_.report.aggregates(phoneSeconds(now) - kDailyPeriodSeconds, kDailyWindows, this,
                            [this, done = std::move(done)](UsageAggregates aggregates) {
                              applyDaily(aggregates);
                              if (done) done();
                            });
}

void MobileUsageCache::applyDaily(const UsageAggregates& aggregates) {
  dailyRaw_ = aggregates.daily;
  daily_.clear();
  for (const UsageDayPoint& point : aggregates.daily) daily_.append({point.day, point.tokens});
  quotaCeilingHits_ = aggregates.quotaCeilingHits.size();
  windows_.clear();
  for (const UsageWindow& window : aggregates.windows.mid(qMax<qsizetype>(0, aggregates.windows.size() - kDailyWindows)))
    windows_.append({window.start, window.end, window.tokens});
  todayCost_.reset();
  const QDate today = inputs_.now().toLocalTime().date();
  for (const UsageDayPoint& point : aggregates.daily) {
    if (point.day.toLocalTime().date() != today) continue;
    todayCost_ = point.cost;
    break;
  }
  modelShares_.clear();
  for (const UsageSlice& slice : aggregates.byModel)
    modelShares_.append({shortModelLabel(slice.label), slice.tokens, slice.cost});
}

void MobileUsageCache::computeReportInsights(std::function<void(MobileReportInsights)> done) {
  const ReportInputs& sources = inputs_.report;
  auto gathered = std::make_shared<PhoneReportInputs>();
  const QDateTime now = inputs_.now();
  gathered->now = phoneSeconds(now);
  ReportFilters filters;  // today, everything shown
  const ReportCalendar calendar = ReportCalendar::current();
  const DateInterval range = filters.range(gathered->now, calendar);
  const double since = range.start - kReportLeadSeconds;

  auto build = [this, gathered, filters, calendar, now, done = std::move(done)] {
    if (inputs_.report.diagnostics) gathered->diagnostics = inputs_.report.diagnostics();
    BackgroundCall::run<ReportSnapshot>(
        this,
        [gathered, filters, calendar] {
          return ReportBuilder::build(gathered->events, gathered->summaries, {}, {}, filters, TimeboxSpec::standard(),
                                      calendar, gathered->now, gathered->windows, gathered->quotaCeilingHits,
                                      gathered->diagnostics);
        },
        [this, calendar, now, done](ReportSnapshot report) {
          MobileReportInsights insights;
          const QMap<int, double> byHour = ActivitySegmenter::workingByHour(report.segments, calendar);
          for (int hour = 0; hour < 24; ++hour) insights.hourlyMinutes[hour] = std::int64_t(std::trunc(byHour.value(hour) / 60));
          insights.deadTimeMedianMinutes = wholeMinutes(report.totals.deadTimeMedian);
          if (report.totals.windowUtilizationMedian) insights.windowUtilizationPercent = *report.totals.windowUtilizationMedian * 100;
          insights.humanLatencyMedianMinutes = wholeMinutes(report.totals.latencyP50);
          insights.planAdviceText = planAdviceText(report.totals.planAdvice);
          if (report.totals.wallWorking > 0) insights.parallelism = report.totals.agentHours / report.totals.wallWorking;
          insights.generatedAt = now;
          reportInsights_ = insights;
          if (done) done(insights);
        });
  };
  auto aggregates = [this, gathered, since, build](QList<SessionSummary> summaries) {
    gathered->summaries = std::move(summaries);
    if (!inputs_.report.aggregates) return build();
    inputs_.report.aggregates(since, kReportWindows, this, [gathered, build](UsageAggregates result) {
      gathered->windows = result.windows;
      gathered->quotaCeilingHits = result.quotaCeilingHits.size();
      build();
    });
  };
  auto summaries = [this, gathered, since, aggregates](const ActivityEvents& events) {
    gathered->events = events;
    if (!inputs_.report.summaries) return aggregates({});
    inputs_.report.summaries(since, this, aggregates);
  };
  if (sources.events) sources.events(since, range.end, this, summaries);
  else summaries(ActivityEvents());
}
