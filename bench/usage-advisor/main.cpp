// Times the weekly projection and the advisor's dataset, one JSON line per figure, then the
// verdict against the targets; exits 1 when one is missed.
//   projection  UsageProjection::build over 400 day points: under 20 µs at the median, and at most
//               10× a plain pass copying the same points (day starts in the system zone, as the
//               aggregation makes them; the figure for day starts in Qt's local time is printed too)
//   dataset     the dataset of a year of aggregates (200 model slices, 6 projects, 24 hours): under
//               2 ms, and under 5 % of the aggregation that produced them
#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "usage/local_zone_offsets.h"
#include "usage/project_labels.h"
#include "usage/usage_advisor.h"
#include "usage/usage_aggregation.h"
#include "usage/usage_projection.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Work>
double medianMicros(int runs, Work work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// A year of turns: 200 model ids, 6 projects, every hour of the day.
std::vector<UsageTurnRecord> yearOfTurns() {
  std::vector<UsageTurnRecord> turns(200'000);
  const qint64 start = QDateTime::currentDateTimeUtc().addDays(-365).toMSecsSinceEpoch();
  const qint64 step = 365LL * 86'400'000 / qint64(turns.size());
  for (std::size_t i = 0; i < turns.size(); ++i) {
    UsageTurnRecord& r = turns[i];
    r.turn.atMs = start + qint64(i) * step;
    r.serial = i;
    r.turn.model = QStringLiteral("claude-model-%1").arg(i % 200);
    r.turn.projectPath = QStringLiteral("/nowhere/project%1").arg(i % 6);
    r.turn.sessionId = QStringLiteral("session-%1").arg(i / 100);
    r.turn.tokens = 50'000;
    r.turn.output = 800;
    r.turn.cost = 0.1;
    r.turn.costWithoutCache = 0.4;
    if (i % 4 == 0) r.turn.effort = QStringLiteral("high");
  }
  return turns;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);

  // 400 days ending today, a cycle of seven of them, the reset three days ahead. The day starts
  // are the aggregation's own (the system zone's), as the app passes them.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  LocalZoneOffsets zone;
  const qint64 today = zone.dayOf(now.toMSecsSinceEpoch());
  QList<UsageDayPoint> daily;
  QList<UsageDayPoint> localTimeDaily;
  for (int i = 399; i >= 0; --i) {
    daily.append({zone.startOfDay(today - i), 1000 + i, 0.5});
    localTimeDaily.append({now.addDays(-i).toLocalTime().date().startOfDay(), 1000 + i, 0.5});
  }
  const QDateTime reset = now.addDays(3);
  std::size_t sink = 0;
  const auto projectionOf = [&](const QList<UsageDayPoint>& points) {
    return medianMicros(2001, [&] {
      const auto projection = UsageProjection::build(points, 42, reset, now);
      sink += projection ? std::size_t(projection->points.size()) : 0;
    });
  };
  const double build = projectionOf(daily);
  // For comparison only: day starts held in Qt's local time, each read of which asks the C library.
  const double buildLocalTime = projectionOf(localTimeDaily);
  const double copy = medianMicros(2001, [&] {
    QList<UsageDayPoint> copied;
    copied.reserve(daily.size());
    for (const UsageDayPoint& point : daily) copied.append(point);
    sink += std::size_t(copied.size());
  });

  const std::vector<UsageTurnRecord> turns = yearOfTurns();
  ProjectLabels labels(QDir::homePath());
  UsageAggregates aggregates;
  const double aggregate = medianMicros(5, [&] {
    UsageAggregation::Input input;
    input.turns = &turns;
    input.now = now;
    aggregates = UsageAggregation::aggregate(input, labels);
  });
  UsageQuotaSnapshot quota;
  quota.weeklyPercent = 61;
  quota.weeklyResetsAt = reset;
  quota.history = QuotaHistoryStats{};
  const double dataset = medianMicros(201, [&] {
    sink += std::size_t(UsageAdvisor::dataset(aggregates, UsageRange::all, quota, now).size());
  });

  std::printf("{\"figure\":\"projection\",\"dayPoints\":%lld,\"medianUs\":%.3f,\"copyMedianUs\":%.3f,\"ratio\":%.2f,"
              "\"localTimePointsMedianUs\":%.3f}\n",
              qlonglong(daily.size()), build, copy, build / std::max(copy, 1e-9), buildLocalTime);
  std::printf("{\"figure\":\"dataset\",\"models\":%lld,\"projects\":%lld,\"hours\":%lld,\"medianMs\":%.3f,"
              "\"aggregateMs\":%.3f,\"share\":%.4f}\n",
              qlonglong(aggregates.byModel.size()), qlonglong(aggregates.byProject.size()),
              qlonglong(aggregates.byHour.size()), dataset / 1000, aggregate / 1000, dataset / aggregate);
  const bool projectionOk = build < 20 && build <= 10 * copy;
  const bool datasetOk = dataset < 2000 && dataset < 0.05 * aggregate;
  std::printf("{\"verdict\":\"%s\",\"sink\":%zu}\n", projectionOk && datasetOk ? "pass" : "fail", sink);
  return projectionOk && datasetOk ? 0 : 1;
}
