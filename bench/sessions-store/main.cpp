// The sessions store on 5,000 past sessions and 40 live agent processes (sleeping children with
// session files of their own), each figure beside its baseline measured in the same run:
// - a quiet tick's main-thread processor time against SessionCatalog::build on the same inputs
//   (target: at most 5 %);
// - a peek reload of 60 unchanged transcripts against reading them (target: no byte read, under 5 %);
// - TokenRace::standings of 200 rows against std::stable_sort of the same rows by tokens
//   (target: at most 3 times).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "browser/sessions_store.h"
#include "catalog/cc_transcript_reader.h"
#include "catalog/session_catalog.h"
#include "catalog/session_prefs.h"
#include "fleet/token_race.h"
#include "live/session_registry.h"
#include "../common/thread_cpu.h"

namespace {

constexpr int kPast = 5000;
constexpr int kLive = 40;
constexpr int kPeeks = 60;
constexpr int kRows = 200;

qint64 bytesRead() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return -1;
}

// Sleeps in the event loop until `done` holds: woken by the results themselves, and by a slow
// timer in case none comes, so the wait itself costs the main thread next to nothing.
void waitFor(const std::function<bool()>& done) {
  QTimer wake;
  wake.start(50);
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QList<SessionSummary> pastSessions() {
  QList<SessionSummary> all;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (int i = 0; i < kPast; ++i) {
    SessionSummary s;
    s.sessionId = QStringLiteral("past-%1").arg(i);
    s.projectLabel = QStringLiteral("project-%1").arg(i % 25);
    s.cwd = QStringLiteral("/src/") + s.projectLabel;
    s.firstAt = now.addSecs(-60 * i - 600);
    s.lastAt = now.addSecs(-60 * i);
    s.turns = 10 + i % 7;
    s.tokens = 1000 * (i % 97);
    s.cost = 0.01 * (i % 13);
    all.append(s);
  }
  return all;
}

// Sleeping children, each with the session file the agent would write for it.
std::vector<std::unique_ptr<QProcess>> liveAgents() {
  std::vector<std::unique_ptr<QProcess>> agents;
  QDir().mkpath(SessionRegistry::sessionsDir());
  for (int i = 0; i < kLive; ++i) {
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral("sleep"), {QStringLiteral("600")});
    process->waitForStarted();
    const qint32 pid = qint32(process->processId());
    const QDateTime started = SessionRegistry::processStart(pid).value_or(QDateTime::currentDateTimeUtc());
    const QJsonObject record{{"pid", pid},
                             {"sessionId", QStringLiteral("live-%1").arg(i)},
                             {"cwd", QStringLiteral("/src/project-%1").arg(i % 25)},
                             {"startedAt", double(started.toMSecsSinceEpoch())},
                             {"name", QStringLiteral("agent-%1").arg(i)}};
    QFile file(SessionRegistry::sessionsDir() + QStringLiteral("/%1.json").arg(pid));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(record).toJson());
    agents.push_back(std::move(process));
  }
  return agents;
}

void quietTick(QTextStream& out) {
  auto agents = liveAgents();
  const QList<SessionSummary> summaries = pastSessions();
  SessionPrefs prefs(QDir::homePath() + QStringLiteral("/bench-prefs.json"));
  SessionsStore::Sources sources;
  sources.summaries = [&summaries](const std::optional<QDateTime>&, SessionsStore::SummariesDone done) { done(summaries); };
  sources.prefs = &prefs;
  sources.tick = std::chrono::hours(1);
  SessionsStore store(sources);
  store.start();
  waitFor([&] { return !store.busy(); });
  // Up to the next slow tick, so that the measured rounds start right after one.
  for (int i = 1; i < SessionsStore::kSlowEvery; ++i) {
    store.tickNow();
    waitFor([&] { return !store.busy(); });
  }
  store.tickNow();
  waitFor([&] { return !store.busy(); });

  // Rounds of the fourteen quiet ticks between two slow ones (history and peeks), which are not
  // measured.
  constexpr int kRounds = 4;
  const int quietTicks = kRounds * (SessionsStore::kSlowEvery - 1);
  int rebuilds = 0;
  double tickCpu = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int before = store.rebuilds();
    const double start = benchcommon::threadCpuMs();
    for (int i = 1; i < SessionsStore::kSlowEvery; ++i) {
      store.tickNow();
      waitFor([&] { return !store.reloadingLive(); });
    }
    tickCpu += benchcommon::threadCpuMs() - start;
    rebuilds += store.rebuilds() - before;
    store.tickNow();  // the slow tick
    waitFor([&] { return !store.busy(); });
  }
  const double tickMs = tickCpu / quietTicks;

  const QList<LiveSession> live = SessionRegistry().snapshot();
  SessionCatalog::Query query;
  query.showHidden = false;
  const double buildStart = benchcommon::threadCpuMs();
  constexpr int kBuilds = 10;
  for (int i = 0; i < kBuilds; ++i) SessionCatalog::build(live, summaries, prefs, query);
  const double buildMs = (benchcommon::threadCpuMs() - buildStart) / kBuilds;
  out << QStringLiteral("quiet tick (%1 live, %2 past): %3 ms main-thread cpu, rebuilds %4; SessionCatalog::build %5 ms"
                        " -> %6 % (target <= 5 %)\n")
             .arg(live.size())
             .arg(kPast)
             .arg(tickMs, 0, 'f', 3)
             .arg(rebuilds)
             .arg(buildMs, 0, 'f', 3)
             .arg(100.0 * tickMs / buildMs, 0, 'f', 2);
  store.stop();
  for (auto& agent : agents) agent->kill(), agent->waitForFinished();
}

void unchangedPeeks(QTextStream& out) {
  const QString folder = QDir::homePath() + QStringLiteral("/.claude/projects/-src-peek");
  QDir().mkpath(folder);
  QList<CCTranscriptReader::PeekRequest> requests;
  for (int i = 0; i < kPeeks; ++i) {
    QFile file(folder + QStringLiteral("/peek-%1.jsonl").arg(i));
    file.open(QIODevice::WriteOnly);
    for (int line = 0; line < 400; ++line)
      file.write(QStringLiteral("{\"type\":\"user\",\"timestamp\":\"2026-03-14T10:%1:00Z\",\"message\":{\"role\":\"user\","
                                "\"content\":\"message %2 of a long session, padded with text to a realistic length\"}}\n")
                     .arg(line % 60, 2, 10, QLatin1Char('0'))
                     .arg(line)
                     .toUtf8());
    requests.append({QStringLiteral("peek-%1").arg(i), std::nullopt});
  }
  const qint64 firstLook = bytesRead();
  const qint64 probeCost = bytesRead() - firstLook;  // what one look at the counter reads
  QElapsedTimer clock;
  qint64 readBefore = bytesRead();
  clock.start();
  const QList<CCTranscriptReader::PeekResult> first = CCTranscriptReader::peek(requests, 8);
  const double readMs = double(clock.nsecsElapsed()) / 1e6;
  const qint64 readBytes = bytesRead() - readBefore - probeCost;
  for (const CCTranscriptReader::PeekResult& r : first)
    for (auto& request : requests)
      if (request.sessionId == r.sessionId) request.knownMtime = r.mtime;
  readBefore = bytesRead();
  clock.restart();
  const QList<CCTranscriptReader::PeekResult> again = CCTranscriptReader::peek(requests, 8);
  const double unchangedMs = double(clock.nsecsElapsed()) / 1e6;
  const qint64 unchangedBytes = bytesRead() - readBefore - probeCost;
  out << QStringLiteral("peek reload of %1 unchanged transcripts: %2 ms, %3 bytes read, %4 results; reading them: %5 ms,"
                        " %6 bytes -> %7 % (target < 5 %, no byte read)\n")
             .arg(kPeeks)
             .arg(unchangedMs, 0, 'f', 3)
             .arg(unchangedBytes)
             .arg(again.size())
             .arg(readMs, 0, 'f', 3)
             .arg(readBytes)
             .arg(100.0 * unchangedMs / readMs, 0, 'f', 2);
}

void raceOrder(QTextStream& out) {
  QList<FleetRow> rows;
  QHash<QString, SessionTokens> totals;
  for (int i = 0; i < kRows; ++i) {
    FleetRow row;
    row.cardId = QUuid::createUuid();
    row.sessionId = QStringLiteral("s-%1").arg(i);
    row.name = QStringLiteral("agent-%1").arg(i);
    row.harness = AgentHarness::claudeCode;
    rows.append(row);
    totals.insert(*row.sessionId, SessionTokens{qint64((i * 7919) % 100000), std::nullopt});
  }
  constexpr int kRounds = 2000;
  QElapsedTimer clock;
  clock.start();
  qsizetype sink = 0;
  for (int i = 0; i < kRounds; ++i) sink += TokenRace::standings(rows, totals).size();
  const double raceUs = double(clock.nsecsElapsed()) / 1e3 / kRounds;
  clock.restart();
  for (int i = 0; i < kRounds; ++i) {
    QList<FleetRow> copy = rows;
    std::stable_sort(copy.begin(), copy.end(), [&](const FleetRow& a, const FleetRow& b) {
      return totals.value(*a.sessionId).tokens > totals.value(*b.sessionId).tokens;
    });
    sink += copy.size();
  }
  const double sortUs = double(clock.nsecsElapsed()) / 1e3 / kRounds;
  out << QStringLiteral("standings of %1 rows: %2 us; stable_sort by tokens: %3 us -> %4 x (target <= 3 x) [%5]\n")
             .arg(kRows)
             .arg(raceUs, 0, 'f', 1)
             .arg(sortUs, 0, 'f', 1)
             .arg(raceUs / sortUs, 0, 'f', 2)
             .arg(sink);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  quietTick(out);
  out.flush();
  unchangedPeeks(out);
  out.flush();
  raceOrder(out);
  return 0;
}
