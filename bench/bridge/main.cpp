// Figures of the agent bridge, each against a baseline measured in the same run:
// - ChannelRegistry::live() over 50 settled records, against listing the folder and reading every file;
// - user_scratchpad with `find` on a 1 MB notebook over the real socket, against a `list` round trip;
// - terminal_read of 600 lines of a shell whose scrollback is full.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "bridge/channel_registry.h"
#include "bridge/session_query_server.h"
#include "vault/user_stores.h"
#include "groups/work_group_store.h"
#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "kit/file_stamp.h"
#include "kit/paths.h"
#include "kit/process/process_table.h"
#include "notes/scratchpad_store.h"
#include "shell/session_query_seams.h"

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename F>
std::vector<double> timesMs(int runs, F&& work) {
  std::vector<double> out;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    work();
    out.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  return out;
}

void spin(const std::function<bool()>& done, int ms = 60000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// One request over the socket while the main loop keeps serving it; the reply's bytes.
QByteArray ask(const QByteArray& line) {
  const QByteArray path = QFile::encodeName(SessionQueryServer::socketPath());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return {};
  }
  qsizetype sent = 0;
  QByteArray reply;
  bool ended = false;
  spin([&] {
    if (sent < line.size()) {
      const ssize_t n = ::send(fd, line.constData() + sent, size_t(line.size() - sent), MSG_NOSIGNAL);
      if (n > 0) sent += n;
    }
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        reply.append(buffer, n);
        continue;
      }
      if (n == 0) ended = true;
      break;
    }
    return ended;
  });
  ::close(fd);
  return reply;
}

void registryFigure() {
  const QString folder = Paths::stateFile(QStringLiteral("sessions"));
  QDir().mkpath(folder);
  const qint64 later = QDateTime::currentSecsSinceEpoch() + 600;
  for (int i = 0; i < 50; ++i) {
    QJsonObject record{{"instance", QStringLiteral("inst-%1").arg(i)}, {"port", 40000 + i}, {"pid", qint64(::getpid())},
                       {"cwd", QStringLiteral("/src/p%1").arg(i)}, {"name", QStringLiteral("p%1").arg(i)},
                       {"version", "0.2.0"}, {"startedAt", later + i}, {"token", QString(64, u'a')}};
    QFile f(folder + QStringLiteral("/inst-%1.json").arg(i));
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(record).toJson(QJsonDocument::Compact));
  }
  // The registry keeps records whose file has not changed for a second; records are written once
  // when a session starts, so the steady state is what is measured.
  QElapsedTimer written;
  written.start();
  const auto baseline = timesMs(400, [&] {
    qsizetype bytes = 0;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
      QFile f(folder + u'/' + name);
      if (f.open(QIODevice::ReadOnly)) bytes += f.readAll().size();
    }
    if (bytes == 0) std::abort();
  });
  while (written.elapsed() < 1200) QThread::msleep(20);
  const auto live = timesMs(400, [] {
    if (ChannelRegistry::live().size() != 50) std::abort();
  });
  const double b = median(baseline), l = median(live);
  std::printf("registry live() over 50 records: median %.3f ms; readdir and read every file: %.3f ms; ratio %.2f (target 1.5)\n",
              l, b, l / b);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel-bench"));
  Paths::ensureStateDirectory();
  registryFigure();

  // This process is a live agent session, so that it is a proved caller of its own requests.
  const QString sessions = Paths::home() + QStringLiteral("/.claude/sessions");
  QDir().mkpath(sessions);
  const auto self = ProcessTable::read(::getpid());
  const double started = ProcessTable::startTime(*self, ProcessTable::bootTime());
  QFile own(sessions + QStringLiteral("/%1.json").arg(::getpid()));
  own.open(QIODevice::WriteOnly);
  own.write(QJsonDocument(QJsonObject{{"pid", ::getpid()}, {"sessionId", "bench-session"}, {"cwd", Paths::home()},
                                      {"startedAt", qint64(started * 1000)}, {"kind", "interactive"}, {"name", "bench"}})
                .toJson(QJsonDocument::Compact));
  own.close();

  // A 1 MB notebook bound to the caller's card, and a shell under that card whose scrollback is full.
  QString notebook;
  for (int i = 0; notebook.size() < 1'000'000; ++i)
    notebook += (i % 40 == 0 ? QStringLiteral("\n## Part %1\n\n").arg(i) : QString()) +
                QStringLiteral("line %1 of the long notebook, with some words é\n").arg(i);
  notebook += QStringLiteral("\nthe needle at the end\n");
  const QString noteId = ScratchpadStore::shared().mint(QStringLiteral("Bench"), Paths::home());
  ScratchpadStore::shared().write(noteId, notebook, QStringLiteral("Bench"));

  CockpitStore store;
  const QString folder = Paths::home() + QStringLiteral("/proj");
  QDir().mkpath(folder);
  CockpitSession* shell = store.births().openCardIn(folder, CockpitPrefs::Program::shell);
  spin([&] { return shell->state().kind == CockpitSession::State::Kind::running; });
  shell->terminal()->send(QByteArrayLiteral("seq 1 20000; echo scrollback-full\r"));
  spin([&] {
    const auto tail = shell->boundedTerminalCapture(1, 200);
    return tail && tail->contains(QStringLiteral("scrollback-full")) == false &&
           shell->boundedTerminalCapture(3, 400).value_or(QString()).contains(QStringLiteral("scrollback-full"));
  });

  const QUuid agentCard = QUuid::createUuid();
  SessionQueryServer::Cockpit cockpit = SessionQuerySeams::cockpit(&store);
  cockpit.cards = [&]() -> std::optional<QList<CockpitCardFacts>> {
    CockpitCardFacts agent;
    agent.id = agentCard;
    agent.requestedName = QStringLiteral("bench");
    agent.running = true;
    agent.noteId = noteId;
    agent.resolvedSessionId = QStringLiteral("bench-session");
    QList<CockpitCardFacts> cards{agent};
    for (CockpitCardFacts f : SessionQuerySeams::cardFacts(store)) {
      f.parentSessionId = agentCard;
      cards.append(f);
    }
    return cards;
  };
  SessionPrefs prefs(Paths::stateFile(QStringLiteral("bench-prefs.json")));
  SessionQueryServer server(nullptr, SessionRegistry(), prefs, store.userStores().groups, cockpit);
  server.start();
  spin([&] { return server.passesEnded() >= 1; });

  // A notebook is kept prepared once its file has not changed for a second: the agent searches a
  // note the user wrote before, which is the steady state measured.
  while (!FileStamp::of(ScratchpadStore::shared().notePath(noteId)).settled(FileStamp::nowNs())) QThread::msleep(20);
  const QByteArray pid = QByteArray::number(::getpid());
  const QByteArray list = "{\"op\":\"list\"}\n";
  const QByteArray find = "{\"op\":\"user_scratchpad\",\"caller_pid\":" + pid + ",\"session\":\"bench\",\"find\":\"needle\"}\n";
  const QByteArray read = "{\"op\":\"terminal_read\",\"caller_pid\":" + pid + ",\"lines\":600}\n";
  if (!ask(list).contains("\"sessions\":[") || !ask(find).contains("\"found\":true") ||
      !ask(read).contains("\"lines_returned\":600")) {
    std::fprintf(stderr, "bench: the requests did not answer as expected\n%s\n%s\n", ask(find).constData(), ask(read).constData());
    return 1;
  }
  const auto listTimes = timesMs(60, [&] { ask(list); });
  const auto findTimes = timesMs(60, [&] { ask(find); });
  const auto readTimes = timesMs(60, [&] { ask(read); });
  const double l = median(listTimes), f = median(findTimes), r = median(readTimes);
  std::printf("user_scratchpad find on a %lld-character notebook: median %.2f ms; list round trip: %.2f ms; ratio %.2f "
              "(targets 5 and 10 ms)\n",
              (long long)notebook.size(), f, l, f / l);
  std::printf("terminal_read of 600 lines from a full scrollback, over the socket: median %.2f ms (target 5 ms)\n", r);
  return 0;
}
