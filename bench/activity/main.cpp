// Times the activity recorder against a generated 120-day log: 20 cockpit sessions changing phase
// every 2 to 10 minutes, 20 outside sessions seen every 5 minutes, decisions, and a heartbeat a
// minute. Prints the median tick (observe and its append for 40 live sessions), the live totals
// over 40 sessions of 1,000 spells, a read of the last 30 days with the memory it took, and the
// start-up anchor.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <malloc.h>
#include <random>
#include <sys/resource.h>

#include "report/activity_accumulators.h"
#include "report/activity_log.h"
#include "report/activity_sampler.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCockpit = 20;
constexpr int kOutside = 20;
constexpr double kDay = 86400;

double nowSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

long maxRssKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

QString sessionId(const char* kind, int i) { return QStringLiteral("%1-%2-0000-4000-8000-000000000000").arg(kind).arg(i, 4, 10, QLatin1Char('0')); }

// Writes the log an hour at a time, as the recorder's batches would have.
qint64 generate(const ActivityLog& log, double from, double to) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> phaseLength(120, 600);
  std::bernoulli_distribution asks(0.3);
  QList<double> nextChange(kCockpit);
  QList<ActivityPhase> phase(kCockpit, ActivityPhase::working);
  for (int i = 0; i < kCockpit; ++i) nextChange[i] = from + phaseLength(random);
  qint64 written = 0;
  QList<ActivityEvent> batch;
  double nextBeat = from, nextSeen = from;
  for (double hour = from; hour < to; hour += 3600) {
    const double end = std::min(hour + 3600, to);
    for (; nextBeat < end; nextBeat += 60) batch << ActivityEvent::heartbeat(nextBeat);
    for (; nextSeen < end; nextSeen += 300)
      for (int i = 0; i < kOutside; ++i)
        batch << (nextSeen == from ? ActivityEvent::seenFull(nextSeen, sessionId("out", i), 20000 + i, "/w/outside", QStringLiteral("outside %1").arg(i))
                                   : ActivityEvent::seen(nextSeen, sessionId("out", i)));
    for (int i = 0; i < kCockpit; ++i)
      for (; nextChange[i] < end; nextChange[i] += phaseLength(random)) {
        phase[i] = phase[i] == ActivityPhase::working ? ActivityPhase::handoff : ActivityPhase::working;
        const QString id = sessionId("card", i);
        if (phase[i] == ActivityPhase::handoff && asks(random)) {
          batch << ActivityEvent::decisionOpened(nextChange[i], id, QStringLiteral("Bash"));
          batch << ActivityEvent::decisionClosed(nextChange[i] + 20, id);
        }
        batch << ActivityEvent::phaseChange(nextChange[i], id, 10000 + i, "/w/project",
                                            phase[i], phase[i] == ActivityPhase::working ? ActivitySource::tempo : ActivitySource::status);
      }
    std::sort(batch.begin(), batch.end(), [](const ActivityEvent& a, const ActivityEvent& b) { return *a.moment() < *b.moment(); });
    written += batch.size();
    log.append(batch);
    batch.clear();
  }
  return written;
}

void benchTick(const QString& folder, double now) {
  ActivitySampler sampler{ActivityLog(folder)};
  QList<LiveSession> live;
  QSet<qint32> ours;
  for (int i = 0; i < kCockpit + kOutside; ++i) {
    LiveSession s;
    s.pid = 30000 + i;
    s.sessionId = sessionId(i < kCockpit ? "tick" : "tickout", i);
    s.cwd = "/w/project";
    s.status = LiveSession::Status::busy;
    live << s;
    if (i < kCockpit) ours.insert(s.pid);
  }
  std::vector<double> ticks, writing;
  const int count = 3000;
  double wall = now;
  Clock::time_point mono = Clock::now();
  sampler.observe(live, ours, {}, wall, mono);  // the first tick prunes and reads the anchor
  for (int t = 1; t <= count; ++t) {
    wall += 2;
    mono += std::chrono::seconds(2);
    // Every session changes phase every few minutes, some with a decision.
    for (int i = 0; i < kCockpit; ++i)
      if ((t + i * 7) % 150 == 0)
        live[i].status = live[i].status == LiveSession::Status::busy ? LiveSession::Status::waiting : LiveSession::Status::busy;
    QHash<QString, QString> pending;
    if (t % 97 < 5) pending.insert(live[t % kCockpit].sessionId, QStringLiteral("Bash"));
    const QString file = folder + "/" + ActivityLog::monthKey(wall) + ".jsonl";
    const qint64 sizeBefore = QFileInfo(file).size();
    const auto start = Clock::now();
    sampler.observe(live, ours, pending, wall, mono);
    ticks.push_back(millisecondsSince(start));
    if (QFileInfo(file).size() != sizeBefore) writing.push_back(ticks.back());
  }
  std::printf("tick (observe + append, %d live sessions): median %.3f ms, max %.3f ms over %d ticks; "
              "median %.3f ms over the %zu ticks that wrote (target < 0.5 ms)\n",
              kCockpit + kOutside, median(ticks), *std::max_element(ticks.begin(), ticks.end()), count,
              writing.empty() ? 0.0 : median(writing), writing.size());
}

void benchTotals() {
  ActivityAccumulators acc;
  QHash<QString, ActivityAccumulators::OpenSpell> open;
  for (int i = 0; i < kCockpit + kOutside; ++i) {
    const QString id = sessionId("totals", i);
    double at = 0;
    for (int spell = 0; spell < 1000; ++spell, at += 700) acc.accumulate(id, ActivityPhase::handoff, at, at + 100 + spell % 900);
    acc.accumulate(id, ActivityPhase::working, at, at + 50);
    open.insert(id, {ActivityPhase::handoff, at + 50});
  }
  std::vector<double> runs;
  qsizetype sessions = 0;
  for (int run = 0; run < 200; ++run) {
    const auto start = Clock::now();
    sessions += acc.totals(1e9, open).size();
    runs.push_back(millisecondsSince(start));
  }
  std::printf("totals(at:) over %lld sessions of 1,000 spells: median %.3f ms (target < 1 ms)\n",
              static_cast<long long>(sessions / 200), median(runs));
}

void benchEvents(const ActivityLog& log, double now) {
  // The first read touches fresh memory for every record it returns (on a virtual machine each new
  // page costs a fault); the second reuses what the first one freed (main keeps freed memory in
  // the heap), which leaves the reading and decoding itself.
  for (const char* which : {"first read", "second read"}) {
    const long before = maxRssKilobytes();
    const auto start = Clock::now();
    const ActivityEvents events = log.events(now - 30 * kDay, now);
    const double ms = millisecondsSince(start);
    const long after = maxRssKilobytes();
    std::printf("events for the last 30 days, %s: %.1f ms, %lld records (target < 300 ms); peak memory grew %.1f MB "
                "(%.0f bytes a record returned)\n",
                which, ms, static_cast<long long>(events.size()), (after - before) / 1024.0,
                events.isEmpty() ? 0.0 : (after - before) * 1024.0 / static_cast<double>(events.size()));
  }
}

void benchAnchor(const ActivityLog& log) {
  std::vector<double> runs;
  std::optional<double> anchor;
  for (int run = 0; run < 200; ++run) {
    const auto start = Clock::now();
    anchor = log.lastAnchorOnDisk();
    runs.push_back(millisecondsSince(start));
  }
  std::printf("lastAnchorOnDisk: median %.3f ms (target < 5 ms), anchor %s\n", median(runs), anchor ? "found" : "missing");
}

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays in the heap instead of going back to the system, so that a second read
  // can reuse it.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_activity FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const ActivityLog log(folder);
  const double now = nowSeconds();
  const auto start = Clock::now();
  // A folder that already holds a log (a repeated run by hand) is read as it is.
  const qint64 records = log.allFiles().isEmpty() ? generate(log, now - 120 * kDay, now) : 0;
  qint64 bytes = 0;
  for (const QString& file : log.allFiles()) bytes += QFileInfo(file).size();
  std::printf("generated %lld records in %lld month files, %.1f MB, in %.1f s\n", static_cast<long long>(records),
              static_cast<long long>(log.allFiles().size()), bytes / 1e6, millisecondsSince(start) / 1000);
  benchEvents(log, now);
  if (qEnvironmentVariableIsSet("BENCH_ACTIVITY_EVENTS_ONLY")) return 0;
  benchAnchor(log);
  benchTotals();
  benchTick(folder, now);
  return 0;
}
