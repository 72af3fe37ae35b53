// The phone snapshot's slow figures, kept between snapshots. The year of daily token use, the
// last four closed usage windows, today's cost and the model mix are rescanned at most once a
// minute, on a snapshot's demand; the report figures are computed only when a phone asks for
// them and then repeated unchanged. Main thread; the scans and the report build run elsewhere.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>

#include "phone/mobile_fleet_snapshot.h"
#include "report/report_inputs.h"
#include "usage/plan_advice.h"
#include "usage/usage_aggregates.h"

class MobileUsageCache : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kRefreshSeconds = 60;
  static constexpr qint64 kDailyPeriodSeconds = 32'832'000;  // 380 days
  static constexpr int kDailyWindows = 4;
  static constexpr int kReportWindows = 400;
  static constexpr double kReportLeadSeconds = 86'400;

  struct Inputs {
    std::function<void()> wake;  // the usage history's loadIfNeeded and the usage store's start
    ReportInputs report;         // its aggregates also feed the daily scan
    std::function<QDateTime()> now;
  };

  explicit MobileUsageCache(Inputs inputs, QObject* parent = nullptr);

  // Wakes the usage sources; rescans when the last refresh began 60 s ago or more (or never),
  // then calls `done`; otherwise calls it at once with the caches as they are.
  void refreshDailyIfNeeded(std::function<void()> done);
  // Builds the report of today and keeps its figures.
  void computeReportInsights(std::function<void(MobileReportInsights)> done);

  const QList<MobileDayPoint>& daily() const { return daily_; }
  const QList<UsageDayPoint>& dailyRaw() const { return dailyRaw_; }
  qint64 quotaCeilingHits() const { return quotaCeilingHits_; }
  const QList<MobileSessionWindow>& windows() const { return windows_; }
  std::optional<double> todayCost() const { return todayCost_; }
  const QList<MobileModelShare>& modelShares() const { return modelShares_; }
  const std::optional<MobileReportInsights>& reportInsights() const { return reportInsights_; }
  std::optional<QDateTime> dailyRefreshedAt() const { return dailyRefreshedAt_; }

  // "claude-opus-4-6-20250101" → "Opus 4.6": a "-" and eight digits at the end dropped, then the
  // pricing table's short name when it has one.
  static QString shortModelLabel(const QString& label);
  static QString planAdviceText(PlanAdvice advice);

 private:
  void applyDaily(const UsageAggregates& aggregates);

  Inputs inputs_;
  QList<MobileDayPoint> daily_;
  QList<UsageDayPoint> dailyRaw_;
  qint64 quotaCeilingHits_ = 0;
  QList<MobileSessionWindow> windows_;
  std::optional<double> todayCost_;
  QList<MobileModelShare> modelShares_;
  std::optional<MobileReportInsights> reportInsights_;
  std::optional<QDateTime> dailyRefreshedAt_;
};
