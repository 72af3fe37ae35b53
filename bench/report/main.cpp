// Times the report builder on one generated year in Europe/Berlin: 20 cockpit sessions changing
// phase every 2 to 10 minutes from 08:00 to 20:00 on weekdays and a few weekend hours, each
// session id lasting a day (about 5,000 summaries with models, skills, subagents and MCP calls);
// a decision about every 20 minutes, a heartbeat a minute, cockpit states, a nightly sleep gap;
// 20 outside sessions seen every 300 s; 5 groups, a closed window every 5 hours of work and 12
// ceiling hits. Prints medians of 20 runs with the records already read, and the peak RSS.
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <sys/resource.h>

#include "report/activity_log.h"
#include "report/activity_segmenter.h"
#include "report/report_builder.h"

namespace {

using BenchClock = std::chrono::steady_clock;
constexpr int kSessions = 20;
constexpr int kOutsiders = 20;
constexpr int kRuns = 20;

QDateTime benchUtc(double s) { return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(s * 1000), Qt::UTC); }
QString benchSession(int day, int i) { return QStringLiteral("d%1-s%2").arg(day).arg(i); }

struct Year {
  QList<SessionSummary> summaries;
  QList<UsageWindow> windows;
  QHash<QString, GroupTag> groups;
  qint64 records = 0;
};

// One day of the 20 cockpit sessions: phases from `open` to `close`, decisions, their summaries.
void generateDay(const ReportCalendar& cal, const QDate& date, double open, double close, int dayIndex,
                 std::mt19937& random, QList<ActivityEvent>& out, Year& year, double& workSinceWindow) {
  std::uniform_real_distribution<double> spell(120, 600);
  std::uniform_int_distribution<int> pick(0, 2);
  const ActivityPhase phases[] = {ActivityPhase::working, ActivityPhase::handoff, ActivityPhase::working};
  for (int i = 0; i < kSessions; ++i) {
    const QString id = benchSession(dayIndex, i);
    double t = open + i * 7;
    int turns = 0;
    while (t < close) {
      const ActivityPhase phase = phases[pick(random)];
      out << ActivityEvent::phaseChange(t, id, 1000 + i, "/src/p" + QString::number(i % 7), phase, ActivitySource::status);
      const double length = spell(random);
      if (phase == ActivityPhase::working) {
        ++turns;
        workSinceWindow += length;
        if (workSinceWindow >= 5 * 3600) {
          year.windows << UsageWindow{benchUtc(t - 5 * 3600), benchUtc(t), 1000};
          workSinceWindow = 0;
        }
      }
      if (phase == ActivityPhase::handoff && i % 3 == 0) {
        out << ActivityEvent::decisionOpened(t, id, "Bash") << ActivityEvent::decisionClosed(t + 30, id);
      }
      t += length;
    }
    out << ActivityEvent::ended(close, id);
    SessionSummary s;
    s.sessionId = id;
    s.projectLabel = "p" + QString::number(i % 7);
    s.cwd = "/src/" + s.projectLabel;
    s.firstAt = benchUtc(open);
    s.lastAt = benchUtc(close);
    s.turns = turns;
    s.tokens = turns * 5000;
    s.cost = turns * 0.02;
    s.byModel = {{"claude-opus-4-5-20251101", turns / 2, turns * 2500, turns * 0.015},
                 {"claude-haiku-4-5", turns - turns / 2, turns * 2500, turns * 0.005}};
    s.bySkill = {{"review", turns / 4, 0, std::nullopt}};
    s.byAgent = {{"explorer", turns / 5, 0, std::nullopt}};
    s.mcpCalls = {{"mcp__alpha__read", 3}};
    year.summaries << s;
    if (i % 4 == 0) year.groups.insert(id, GroupTag{"g" + QString::number(i % 5), "Group", std::nullopt});
  }
  Q_UNUSED(cal);
  Q_UNUSED(date);
}

Year generate(const ActivityLog& log, const ReportCalendar& cal, const QDate& first) {
  Year year;
  std::mt19937 random(7);
  double workSinceWindow = 0;
  for (int d = 0; d < 365; ++d) {
    const QDate date = first.addDays(d);
    const double dayStart = cal.startOfDay(date);
    const bool weekend = date.dayOfWeek() >= 6;
    const double open = dayStart + (weekend ? 10 : 8) * 3600.0;
    const double close = dayStart + (weekend ? 12 : 20) * 3600.0;
    QList<ActivityEvent> out;
    out << ActivityEvent::cockpit(ActivityEvent::CockpitState::open, open)
        << ActivityEvent::cockpit(ActivityEvent::CockpitState::focus, open + 600)
        << ActivityEvent::cockpit(ActivityEvent::CockpitState::closed, close);
    if (!weekend || d % 7 == 5) generateDay(cal, date, open, close, d, random, out, year, workSinceWindow);
    for (double t = open; t < close; t += 60) out << ActivityEvent::heartbeat(t);
    for (int o = 0; o < kOutsiders; ++o)
      for (double t = open; t < close; t += 300)
        out << (t == open ? ActivityEvent::seenFull(t, QStringLiteral("out-%1").arg(o), 5000 + o, "/src/out", std::nullopt)
                          : ActivityEvent::seen(t, QStringLiteral("out-%1").arg(o)));
    out << ActivityEvent::gap(dayStart + 22 * 3600.0, dayStart + 31 * 3600.0, ActivityEvent::GapReason::sleep);
    year.records += out.size();
    log.append(out);
  }
  return year;
}

double medianMs(const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = BenchClock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

long peakRssKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_report ACTIVITY_FOLDER\n");
    return 2;
  }
  const ReportCalendar cal{QTimeZone("Europe/Berlin"), Qt::Monday};
  const ActivityLog log(QString::fromLocal8Bit(argv[1]));
  const QDate first(2025, 1, 1);
  const Year year = generate(log, cal, first);
  const double yearStart = cal.startOfDay(first);
  const double yearEnd = cal.startOfDay(first.addDays(365));
  const double marchStart = cal.startOfDay(QDate(2025, 3, 1));
  const double marchEnd = cal.startOfDay(QDate(2025, 4, 1));

  const long rssBefore = peakRssKilobytes();
  const ActivityEvents yearEvents = log.events(yearStart, yearEnd);
  const long rssAfterRead = peakRssKilobytes();
  const ActivityEvents monthEvents = log.events(marchStart, marchEnd);
  std::printf("generated %lld records, %lld summaries, %lld windows\n", static_cast<long long>(year.records),
              static_cast<long long>(year.summaries.size()), static_cast<long long>(year.windows.size()));
  std::printf("year read: %lld records, peak RSS grew %ld KiB\n", static_cast<long long>(yearEvents.size()),
              rssAfterRead - rssBefore);

  const auto report = [&](const ActivityEvents& events, double from, double to) {
    ReportFilters filters;
    filters.preset = ReportRangePreset::custom;
    filters.customRange = DateInterval{from, to};
    return ReportBuilder::build(events, year.summaries, year.groups, {}, filters, TimeboxSpec::standard(), cal, yearEnd,
                                year.windows, 12, std::nullopt);
  };
  qint64 rows = 0;
  const double month = medianMs([&] { rows = report(monthEvents, marchStart, marchEnd).rows.size(); });
  std::printf("month report, month's records: %.1f ms median (%lld rows; target < 200 ms)\n", month,
              static_cast<long long>(rows));
  const double monthOfYear = medianMs([&] { rows = report(yearEvents, marchStart, marchEnd).rows.size(); });
  std::printf("month report, year's records: %.1f ms median (target < 1000 ms)\n", monthOfYear);
  const double whole = medianMs([&] { rows = report(yearEvents, yearStart, yearEnd).rows.size(); });
  std::printf("365-day report: %.1f ms median (%lld rows; target < 3000 ms)\n", whole, static_cast<long long>(rows));
  const double segment = medianMs([&] { ActivitySegmenter::segment(yearEvents, ActivityRules{}, yearEnd); });
  std::printf("segment over the year: %.1f ms median\n", segment);
  std::printf("peak RSS %ld KiB\n", peakRssKilobytes());
  return 0;
}
