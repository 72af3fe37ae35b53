// The phone page's own costs, in three modes:
//   page <folder>   writes the page (page.html) and a full snapshot (snapshot.json: 50 cards,
//                   20 alerts, 30 worktrees) for render_bench.mjs, which times render() in Chromium;
//   html            times MobileWebApp::html() against reading its resources alone;
//   panel <seconds> shows the embedded monitor panel over a phone server that sends unchanged
//                   snapshots, then hides it, and gives the processor share of the engine's
//                   processes (and of this one) in each phase, read from /proc.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "../common/median_ms.h"
#include "../common/phone_snapshot_sources.h"
#include "phone/mobile_pairing_token.h"
#include "phone/mobile_server.h"
#include "phone/mobile_snapshot_json.h"
#include "phone/mobile_web_app.h"
#include "phone/view/mobile_monitor_panel.h"
#include "phone/view/mobile_monitor_web_engine.h"
#include "phone/view/mobile_monitor_web_view_controller.h"

namespace {

bool writeFileWhole(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

MobileServer::Parts serverParts() {
  MobileServer::Parts parts;
  parts.sources = benchphone::sources();
  parts.addresses = [] { return QList<LanCandidate>{{"eth-bench", "127.0.0.1"}}; };
  parts.port = 0;
  return parts;
}

int writePage(const QString& folder) {
  MobileServer server(serverParts());
  MobileFleetSnapshot snapshot;
  server.assembler().currentSnapshot([&](MobileFleetSnapshot s) { snapshot = std::move(s); });
  snapshot.worktreeRows = benchphone::worktrees(30);
  const QByteArray text = MobileSnapshotJson::encode(snapshot);
  if (!writeFileWhole(folder + QStringLiteral("/page.html"), MobileWebApp::html()) ||
      !writeFileWhole(folder + QStringLiteral("/snapshot.json"), text))
    return 1;
  std::printf("snapshot: %lld bytes, 50 cards, 20 alerts, 30 worktrees\n", static_cast<long long>(text.size()));
  return 0;
}

int timeHtml() {
  qint64 page = 0, read = 0;
  const double assemble = benchcommon::medianMs(500, [&] { page = MobileWebApp::html().size(); });
  const double resources = benchcommon::medianMs(500, [&] {
    read = 0;
    for (const char* name : {"themes.css", "page.css", "page.js"}) {
      QFile file(QStringLiteral(":/phone/") + QLatin1String(name));
      if (file.open(QIODevice::ReadOnly)) read += file.readAll().size();
    }
  });
  std::printf("MobileWebApp::html(): median %.3f ms (%lld bytes); reading its three resources alone (%lld bytes): "
              "median %.3f ms\n",
              assemble, static_cast<long long>(page), static_cast<long long>(read), resources);
  return 0;
}

// User and system clock ticks of one process, from /proc/<pid>/stat.
long long ticksOf(const QString& pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

QString parentOf(const QString& pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.readAll();
  return QString::fromLatin1(line.mid(line.lastIndexOf(')') + 2).split(' ').value(1));
}

// Every process below this one: the engine's browser helpers, renderer, GPU and utility processes.
QStringList descendants() {
  const QString self = QString::number(::getpid());
  QHash<QString, QString> parents;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (entry.front().isDigit()) parents.insert(entry, parentOf(entry));
  QStringList found;
  bool grew = true;
  while (grew) {
    grew = false;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it)
      if (!found.contains(it.key()) && (it.value() == self || found.contains(it.value()))) {
        found.append(it.key());
        grew = true;
      }
  }
  return found;
}

// Clock ticks of this process's threads, summed by thread name: the engine's browser and GPU
// threads run inside this process beside the app's own.
QHash<QString, long long> threadTicks() {
  QHash<QString, long long> byName;
  const QString tasks = QStringLiteral("/proc/%1/task").arg(::getpid());
  for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks + QLatin1Char('/') + tid + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly)) continue;
    // Numbered pools ("llvmpipe-3", the software GL's workers) count as one.
    static const QRegularExpression numbered(QStringLiteral("-\\d+$"));
    const QString name = QString::fromUtf8(comm.readAll()).trimmed().remove(numbered);
    byName[name] += ticksOf(QString::number(::getpid()) + QStringLiteral("/task/") + tid);
  }
  return byName;
}

struct Share {
  double engine = 0;
  double self = 0;
  int processes = 0;
  QList<QPair<double, QString>> threads;  // this process's busiest threads, percent and name
};

// The processor share, in percent of one core, of the engine's processes and of this process
// while the event loop runs for `seconds`.
Share measure(int seconds) {
  const QStringList engine = descendants();
  const auto engineTicks = [&engine] {
    long long sum = 0;
    for (const QString& pid : engine) sum += ticksOf(pid);
    return sum;
  };
  const QString self = QString::number(::getpid());
  const QHash<QString, long long> threadsBefore = threadTicks();
  const long long engineBefore = engineTicks(), selfBefore = ticksOf(self);
  QElapsedTimer wall;
  wall.start();
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  const double tick = double(::sysconf(_SC_CLK_TCK)), elapsed = double(wall.elapsed()) / 1000;
  Share share{100 * double(engineTicks() - engineBefore) / tick / elapsed,
              100 * double(ticksOf(self) - selfBefore) / tick / elapsed, int(engine.size()), {}};
  const QHash<QString, long long> threadsAfter = threadTicks();
  for (auto it = threadsAfter.cbegin(); it != threadsAfter.cend(); ++it)
    if (const long long used = it.value() - threadsBefore.value(it.key()); used > 0)
      share.threads.append({100 * double(used) / tick / elapsed, it.key()});
  std::sort(share.threads.begin(), share.threads.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  return share;
}

void printShare(const char* phase, const Share& share) {
  std::printf("  %s: engine processes %.2f %% of one core (%d processes), this process %.2f %%\n", phase, share.engine,
              share.processes, share.self);
  for (qsizetype i = 0; i < std::min<qsizetype>(5, share.threads.size()); ++i)
    std::printf("      thread %-24s %.2f %%\n", qPrintable(share.threads[i].second), share.threads[i].first);
}

void waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

int measurePanel(int seconds) {
  if (!MobileMonitorWebEngine::available()) {
    std::printf("this build has no web engine: no panel to measure\n");
    return 1;
  }
  MobileServer server(serverParts());
  server.start();
  if (!server.isRunning()) {
    std::printf("the server did not start: %s\n", qPrintable(server.lastError().value_or(QString())));
    return 1;
  }
  MobileMonitorWebViewController monitor;
  monitor.show(QStringLiteral("http://127.0.0.1:%1/?token=%2&embed=1")
                   .arg(server.port())
                   .arg(QString::fromLatin1(*server.token().current())));
  waitFor([&] { return server.liveConnections() == 1; }, 60000);
  if (server.liveConnections() != 1) {
    std::printf("the panel's page never followed the live feed\n");
    return 1;
  }
  waitFor([] { return false; }, 5000);  // the first paint and font loads settle
  const Share shown = measure(seconds);
  monitor.panel()->closeButton()->click();
  waitFor([] { return false; }, 3000);
  const Share hidden = measure(seconds);
  std::printf("embedded panel over %d s of unchanged snapshots (a snapshot every 2 s):\n", seconds);
  printShare("shown ", shown);
  printShare("hidden", hidden);
  server.stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  QApplication app(argc, argv);
  if (mode == QLatin1String("page") && argc > 2) return writePage(QString::fromLocal8Bit(argv[2]));
  if (mode == QLatin1String("html")) return timeHtml();
  if (mode == QLatin1String("panel")) return measurePanel(argc > 2 ? std::max(5, atoi(argv[2])) : 60);
  std::fprintf(stderr, "usage: bench_phone_frontend page <folder> | html | panel [seconds]\n");
  return 2;
}
