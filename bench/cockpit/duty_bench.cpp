#include "duty_bench.h"

#include "bench_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/inotify.h>
#include <unistd.h>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "kit/paths.h"
#include "tendrel/ambrel_config.h"

namespace {

constexpr int kDutyCards = 40;
constexpr int kSupervised = 20;


QString projectOf(const QString& cwd) {
  QString name = cwd;
  for (QChar& c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 128)) c = QLatin1Char('-');
  return Paths::home() + QStringLiteral("/.claude/projects/") + name;
}

// A finished turn whose answer wrote and read an hour-long cache, stamped now.
QByteArray turn(const QString& sessionId) {
  const QString at = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
  const QJsonObject usage{{"input_tokens", 5}, {"output_tokens", 9}, {"cache_creation_input_tokens", 2000},
                          {"cache_read_input_tokens", 40000},
                          {"cache_creation", QJsonObject{{"ephemeral_5m_input_tokens", 0}, {"ephemeral_1h_input_tokens", 2000}}}};
  const QJsonObject user{{"type", "user"}, {"isSidechain", false}, {"sessionId", sessionId}, {"uuid", "u-1"}, {"timestamp", at},
                         {"message", QJsonObject{{"role", "user"}, {"content", "go"}}}};
  const QJsonObject answer{
      {"type", "assistant"}, {"isSidechain", false}, {"sessionId", sessionId}, {"uuid", "a-1"}, {"timestamp", at},
      {"message", QJsonObject{{"role", "assistant"}, {"model", "claude-opus-5"}, {"id", "msg_" + sessionId},
                              {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "ok"}}}}, {"usage", usage}}}};
  return QJsonDocument(user).toJson(QJsonDocument::Compact) + "\n" + QJsonDocument(answer).toJson(QJsonDocument::Compact) + "\n";
}

// Counts the opens of transcripts in the watched folders since the last call.
class OpenCounter {
 public:
  OpenCounter() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~OpenCounter() {
    if (fd_ >= 0) ::close(fd_);
  }
  void watch(const QString& folder) { ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN); }
  int drain() {
    int opens = 0;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return opens;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && QByteArray(event->name).endsWith(".jsonl")) ++opens;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int fd_;
};

void runTick(CockpitStore& store) {
  bool done = false;
  store.live().resolve([&done] { done = true; });
  benchfiles::waitUntil([&] { return done; });
}

double medianMs(QList<qint64> values) {
  std::sort(values.begin(), values.end());
  return values.isEmpty() ? 0 : double(values.at(values.size() / 2)) / 1e6;
}

}  // namespace

bool benchCacheDuties(int ticks) {
  OpenCounter opens;
  QJsonArray slots;
  for (int i = 0; i < kDutyCards; ++i) {
    const QString folder = Paths::home() + QStringLiteral("/w/duty-%1").arg(i);
    QDir().mkpath(folder);
    const QString sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    benchfiles::writeFile(projectOf(folder) + QLatin1Char('/') + sessionId + QStringLiteral(".jsonl"), turn(sessionId));
    opens.watch(projectOf(folder));
    QJsonObject slot{{"cwd", folder}, {"name", QStringLiteral("duty-%1").arg(i)}, {"resume", sessionId},
                     {"localId", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()}};
    if (i < kSupervised) slot.insert("ambrel", AmbrelConfig::standard().toJson());
    slots.append(slot);
  }
  benchfiles::writeFile(Paths::stateFile(QStringLiteral("cockpit.json")), QJsonDocument(QJsonObject{{"slots", slots}}).toJson());

  CockpitStore store;
  QDateTime now = QDateTime::currentDateTime();
  store.clock = [&now] { return now; };
  store.poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);  // restores
  store.poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
  for (const CockpitSession* card : store.registry().sessions()) store.restore().wakeIfNeeded(card->id());
  const bool paired = benchfiles::waitUntil([&] {
    runTick(store);
    return store.live().resolved().size() >= kDutyCards;
  });
  if (!paired) {
    std::fprintf(stderr, "only %lld of %d cards paired\n", qlonglong(store.live().resolved().size()), kDutyCards);
    store.terminateAll();
    return false;
  }
  // Every card is due for a probe at every tick: the store's clock moves past the idle interval.
  const auto step = [&] { now = now.addSecs(31); };
  benchfiles::waitUntil([&] {
    step();
    runTick(store);
    for (const CockpitSession* card : store.registry().sessions())
      if (!card->cacheBar().ttlKnown) return false;
    return true;
  }, 60000);
  benchfiles::waitUntil([] { return false; }, 1000);  // the last probe batch reads
  opens.drain();

  QList<qint64> on, off;
  int opened = 0;
  int openedWithout = 0;
  // Lets a probe batch the tick started read on its own thread before the opens are counted.
  const auto settle = [] { benchfiles::waitUntil([] { return false; }, 300); };
  for (int i = 0; i < ticks; ++i) {
    step();
    store.cacheDutiesEnabled = true;
    runTick(store);
    on.append(store.live().lastTickTimings().mainThreadNs);
    settle();
    opened += opens.drain();
    step();
    store.cacheDutiesEnabled = false;
    runTick(store);
    off.append(store.live().lastTickTimings().mainThreadNs);
    settle();
    openedWithout += opens.drain();
  }
  int known = 0;
  for (const CockpitSession* card : store.registry().sessions()) known += card->cacheBar().ttlKnown ? 1 : 0;
  std::printf("cache duties: %d cards (%d supervised, %d with a known cache), every card due for a probe\n", kDutyCards,
              kSupervised, known);
  std::printf("tick, main thread: median %.3f ms with the duties, %.3f ms without: +%.3f ms (target: under 2 ms)\n",
              medianMs(on), medianMs(off), medianMs(on) - medianMs(off));
  std::printf("transcripts opened by %d ticks with the duties, every transcript unchanged: %d (target: 0); by as many "
              "ticks without them: %d\n",
              ticks, opened, openedWithout);
  store.terminateAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return true;
}
