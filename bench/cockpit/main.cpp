// bench_cockpit TICKS: the cockpit store's tick and restore at fleet size, in the HOME that run.sh
// prepares (the fake agent at ~/.local/bin/claude). Prints the main-thread time of a tick (waits
// excluded) and the registry snapshot's time off the main thread, as median and 95th percentile,
// the time to restore 200 slots, and what the cache duties add to a tick.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "kit/paths.h"
#include "bench_files.h"
#include "duty_bench.h"

namespace {

constexpr int kCards = 50;
constexpr int kCardsWithTranscript = 25;
constexpr int kProjectFolders = 1000;
constexpr int kOtherSessions = 100;
constexpr int kRestoredSlots = 200;

QString home() { return Paths::home(); }

using benchfiles::waitUntil;
using benchfiles::writeFile;

QString projectFolder(const QString& cwd) {
  QString name = cwd;
  name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
  return home() + QStringLiteral("/.claude/projects/") + name;
}

// Folders the agent has worked in, each with one transcript of some earlier session.
void makeProjectFolders() {
  for (int i = 0; i < kProjectFolders; ++i)
    writeFile(projectFolder(QStringLiteral("/srv/old-project-%1").arg(i)) + QStringLiteral("/%1.jsonl").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)),
              "{\"type\":\"user\"}\n");
}

// Agent sessions of processes outside the cockpit: live processes with their session files.
QList<pid_t> startOtherSessions() {
  QList<pid_t> pids;
  for (int i = 0; i < kOtherSessions; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execlp("sleep", "sleep", "3600", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    pids.append(pid);
    const QJsonObject record{{"pid", pid}, {"sessionId", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                             {"cwd", QStringLiteral("/srv/elsewhere-%1").arg(i)},
                             {"startedAt", double(QDateTime::currentMSecsSinceEpoch())}, {"kind", "interactive"}};
    writeFile(home() + QStringLiteral("/.claude/sessions/%1.json").arg(pid), QJsonDocument(record).toJson());
  }
  return pids;
}

bool greeted(const CockpitSession& card) {
  const TerminalSurface& surface = card.terminal()->surface();
  for (int row = 0; row < surface.rows(); ++row)
    if (surface.rowText(row).contains(QLatin1String("fake-claude ready"))) return true;
  return false;
}

void tick(CockpitStore& store) {
  bool done = false;
  store.live().resolve([&done] { done = true; });
  waitUntil([&] { return done; });
}

double percentile(QList<qint64> values, double p) {
  std::sort(values.begin(), values.end());
  const qsizetype index = std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size() - 1) + 0.5));
  return double(values.at(index)) / 1e6;
}

bool benchTicks(int ticks) {
  CockpitStore store;
  QStringList folders;
  for (int i = 0; i < kCards; ++i) folders.append(home() + QStringLiteral("/w/card-%1").arg(i));
  for (const QString& folder : folders) QDir().mkpath(folder);
  store.births().pickFolder = [&folders](const QString&) -> std::optional<QString> {
    if (folders.isEmpty()) return std::nullopt;
    return folders.takeFirst();
  };
  store.poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);  // restores
  store.poll().releasePoll(CockpitPoll::PollHolder::mobileClients);  // the benchmark ticks itself
  for (int i = 0; i < kCards; ++i) store.births().newSession(AmbrelConfig::off());
  // The fake greets once it has written its session file and put its terminal in raw mode.
  const bool ready = waitUntil([&] {
    for (const CockpitSession* card : store.registry().sessions())
      if (!greeted(*card)) return false;
    return true;
  });
  if (!ready) {
    std::fprintf(stderr, "the fake agents did not start\n");
    return false;
  }
  for (int i = 0; i < kCardsWithTranscript; ++i) store.registry().sessions().at(i)->terminal()->send(QByteArrayView("hello\r"));
  waitUntil([&] {
    tick(store);
    return store.live().forkable().size() >= kCardsWithTranscript;
  });

  QList<qint64> mainThread, snapshot;
  for (int i = 0; i < ticks; ++i) {
    tick(store);
    mainThread.append(store.live().lastTickTimings().mainThreadNs);
    snapshot.append(store.live().lastTickTimings().snapshotNs);
  }
  std::printf("cards %d (%lld paired, %lld with a transcript), live sessions %lld, project folders %d\n", kCards,
              qlonglong(store.live().resolved().size()), qlonglong(store.live().forkable().size()),
              qlonglong(store.live().liveSessions().size()), kProjectFolders);
  std::printf("tick, main thread (waits excluded): median %.3f ms, p95 %.3f ms over %d ticks (target: median <= 5 ms)\n",
              percentile(mainThread, 0.5), percentile(mainThread, 0.95), ticks);
  std::printf("registry snapshot and transcript lookups, off the main thread: median %.3f ms, p95 %.3f ms\n",
              percentile(snapshot, 0.5), percentile(snapshot, 0.95));
  store.terminateAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return true;
}

void benchRestore() {
  QJsonArray slots;
  for (int i = 0; i < kRestoredSlots; ++i) {
    const QString folder = home() + QStringLiteral("/w/restored-%1").arg(i % 40);
    QDir().mkpath(folder);
    QJsonObject slot{{"cwd", folder}, {"name", QStringLiteral("card-%1").arg(i)},
                     {"localId", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()}};
    if (i % 2 == 0) {
      const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
      writeFile(projectFolder(folder) + QLatin1Char('/') + id + QStringLiteral(".jsonl"), "{\"type\":\"user\"}\n");
      slot.insert("resume", id);
    }
    slots.append(slot);
  }
  writeFile(home() + QStringLiteral("/.ambrel/cockpit.json"), QJsonDocument(QJsonObject{{"slots", slots}}).toJson());
  CockpitStore store;
  QElapsedTimer clock;
  clock.start();
  store.poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  store.poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
  std::printf("restore of %d slots (%lld cards, half of them resuming): %.1f ms\n", kRestoredSlots,
              qlonglong(store.registry().sessions().size()), ms);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  makeProjectFolders();
  const QList<pid_t> others = startOtherSessions();
  const bool ok = benchTicks(ticks);
  for (const pid_t pid : others) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  if (!ok) return 1;
  benchRestore();
  if (!benchCacheDuties(std::min(ticks, 40))) return 1;
  return 0;
}
