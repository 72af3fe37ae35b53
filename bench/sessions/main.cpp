// Times the session-query server over its real socket: 2,000 summaries and 50 live sessions
// (real processes with session files), `list` and `cost` round trips from a client thread while
// a 10 ms timer on the main thread measures its lateness, the timer alone with 32 silent clients
// holding every connection slot, and the main-thread time of one pass with the real stores.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bridge/session_query_server.h"
#include "catalog/session_prefs.h"
#include "groups/work_group_store.h"
#include "kit/paths.h"
#include "live/session_registry.h"

namespace {

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

int connectTo(const QByteArray& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One request and its reply, blocking; the round trip in milliseconds, or -1.
double roundTrip(const QByteArray& path, const QByteArray& request) {
  QElapsedTimer timer;
  timer.start();
  const int fd = connectTo(path);
  if (fd < 0) return -1;
  ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
  char buffer[65536];
  qint64 total = 0;
  while (true) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    total += n;
  }
  ::close(fd);
  return total > 0 ? timer.nsecsElapsed() / 1e6 : -1;
}

QList<SessionSummary> summaries(int count) {
  QList<SessionSummary> list;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (int i = 0; i < count; ++i) {
    SessionSummary s;
    s.sessionId = QStringLiteral("summary-%1").arg(i, 5, 10, QLatin1Char('0'));
    s.cwd = QStringLiteral("/src/project-%1").arg(i % 40);
    s.projectLabel = QStringLiteral("project-%1").arg(i % 40);
    s.title = QStringLiteral("Work item %1").arg(i);
    s.firstAt = now.addSecs(-i * 60 - 600);
    s.lastAt = now.addSecs(-i * 60);
    s.turns = 10 + i % 50;
    s.tokens = 100000 + i;
    s.output = 5000;
    s.cacheRead = 80000;
    s.cost = 0.01 * i;
    s.byModel = {{QStringLiteral("Sonnet 4.5"), s.turns, s.tokens, s.cost}};
    for (int f = 0; f < 20; ++f) s.filesTouched.insert(QStringLiteral("src/file_%1.cpp").arg(f), f);
    list.append(s);
  }
  return list;
}

// Real processes with session files, so that the registry's snapshot finds them.
std::vector<std::unique_ptr<QProcess>> liveProcesses(int count) {
  std::vector<std::unique_ptr<QProcess>> processes;
  QDir().mkpath(SessionRegistry::sessionsDir());
  for (int i = 0; i < count; ++i) {
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral("sleep"), {QStringLiteral("600")});
    p->waitForStarted();
    const qint32 pid = qint32(p->processId());
    const QJsonObject file{{"pid", pid}, {"sessionId", QStringLiteral("live-%1").arg(i)},
                           {"cwd", QStringLiteral("/src/project-%1").arg(i % 10)}, {"name", QStringLiteral("agent-%1").arg(i)},
                           {"startedAt", double(SessionRegistry::processStart(pid)->toMSecsSinceEpoch())}};
    QFile out(SessionRegistry::sessionsDir() + QStringLiteral("/%1.json").arg(pid));
    if (out.open(QIODevice::WriteOnly)) out.write(QJsonDocument(file).toJson(QJsonDocument::Compact));
    processes.push_back(std::move(p));
  }
  return processes;
}

// Lateness of a 10 ms timer while `work` runs on another thread, in ms per tick.
std::vector<double> timerLateness(QCoreApplication& app, const std::function<void()>& work) {
  std::vector<double> late;
  QElapsedTimer since;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    late.push_back(std::max(0.0, since.nsecsElapsed() / 1e6 - 10.0));
    since.restart();
  });
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    work();
    finished = true;
  });
  since.start();
  timer.start();
  while (!finished) app.processEvents(QEventLoop::AllEvents, 5);
  timer.stop();
  worker.join();
  return late;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int requests = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;
  auto processes = liveProcesses(50);
  WorkGroupStore groups(WorkGroupStore::defaultRoot());
  for (int g = 0; g < 10; ++g) {
    QList<LiveSession> members;
    LiveSession s;
    s.sessionId = QStringLiteral("live-%1").arg(g);
    s.cwd = QStringLiteral("/src/project-%1").arg(g);
    members.append(s);
    groups.create(QStringLiteral("Team %1").arg(g), members);
  }
  SessionPrefs prefs(Paths::stateFile(QStringLiteral("session-prefs.json")));
  SessionQueryServer server(nullptr, SessionRegistry(), prefs, groups, {});
  Paths::ensureStateDirectory();
  const QString path = SessionQueryServer::socketPath();
  if (server.listener().listen(path)) {
    std::fprintf(stderr, "cannot listen on %s\n", qPrintable(path));
    return 1;
  }
  server.handler().setCachedSummaries(summaries(2000));

  // One pass with the real stores: its main-thread part runs from the first step to its end.
  std::vector<double> passMs;
  for (int i = 0; i < 20; ++i) {
    QElapsedTimer stepTimer;
    server.onStep = [&](SessionQueryServer::Step step) {
      if (step == SessionQueryServer::Step::conflicts) stepTimer.start();
    };
    bool done = false;
    server.refresh(false, [&] {
      passMs.push_back(stepTimer.nsecsElapsed() / 1e6);
      done = true;
    });
    while (!done) app.processEvents(QEventLoop::AllEvents, 5);
  }
  server.onStep = nullptr;
  const int liveCount = int(server.handler().cachedLive().size());

  const QByteArray socket = QFile::encodeName(path);
  std::vector<double> listMs, costMs;
  const auto lateBusy = timerLateness(app, [&] {
    for (int i = 0; i < requests; ++i) {
      if (i % 2 == 0)
        listMs.push_back(roundTrip(socket, "{\"op\":\"list\"}\n"));
      else
        costMs.push_back(roundTrip(socket, "{\"op\":\"cost\",\"name\":\"Work item 7\"}\n"));
    }
  });
  std::vector<int> silent;
  const auto lateSilent = timerLateness(app, [&] {
    for (int i = 0; i < 32; ++i) silent.push_back(connectTo(socket));
    std::this_thread::sleep_for(std::chrono::seconds(3));
  });
  for (int fd : silent) ::close(fd);
  const bool failed = std::count(listMs.begin(), listMs.end(), -1.0) + std::count(costMs.begin(), costMs.end(), -1.0) > 0;

  std::printf("catalog: %d summaries, %d live sessions (real processes)\n", 2000, liveCount);
  std::printf("list round trip: median %.3f ms, p99 %.3f ms over %zu (target median < 2)\n", percentile(listMs, 0.5),
              percentile(listMs, 0.99), listMs.size());
  std::printf("cost round trip: median %.3f ms, p99 %.3f ms over %zu (target median < 1)\n", percentile(costMs, 0.5),
              percentile(costMs, 0.99), costMs.size());
  std::printf("10 ms timer lateness during the requests: p99 %.3f ms, max %.3f ms\n", percentile(lateBusy, 0.99),
              percentile(lateBusy, 1.0));
  std::printf("10 ms timer lateness with 32 silent clients: p99 %.3f ms over %zu ticks (target < 5)\n",
              percentile(lateSilent, 0.99), lateSilent.size());
  std::printf("pass main-thread time (conflicts, adopt, announcer, notes indexes; %d live, 10 groups): median %.3f ms\n",
              liveCount, percentile(passMs, 0.5));
  for (auto& p : processes) p->kill();
  for (auto& p : processes) p->waitForFinished();
  return failed ? 1 : 0;
}
