// The phone server with 50 cards, 20 alerts, 5 open decisions and 60 worktrees: the main thread's
// time per snapshot, the encoding's time off it, a GET of /api/fleet against a GET of the fixed
// page over loopback in the same run, and the main thread's share of its processor time while 20
// phones follow the live feed.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "phone/mobile_pairing_token.h"
#include "phone/mobile_server.h"
#include "phone/mobile_snapshot_json.h"
#include "../common/phone_snapshot_sources.h"
#include "../common/thread_cpu.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One GET on a fresh connection, timed from connect to the server's close, off the main thread.
double timedGet(quint16 port, const QByteArray& request) {
  QElapsedTimer timer;
  timer.start();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  ::inet_pton(AF_INET, "127.0.0.1", &peer.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0) {
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    char buffer[65536];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
  }
  ::close(fd);
  return double(timer.nsecsElapsed()) / 1e6;
}

double medianGet(quint16 port, const QByteArray& request, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    double ms = 0;
    QThread* worker = QThread::create([&] { ms = timedGet(port, request); });
    worker->start();
    while (!worker->isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker->wait();
    delete worker;
    times.push_back(ms);
  }
  return median(times);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int liveSeconds = argc > 1 ? std::max(5, atoi(argv[1])) : 60;
  MobileServer::Parts parts;
  parts.sources = benchphone::sources();
  parts.addresses = [] { return QList<LanCandidate>{{"eth-bench", "127.0.0.1"}}; };
  parts.port = 0;
  MobileServer server(std::move(parts));

  std::vector<double> build, encode;
  for (int i = 0; i < 200; ++i) {
    QElapsedTimer timer;
    timer.start();
    MobileFleetSnapshot snapshot;
    server.assembler().currentSnapshot([&](MobileFleetSnapshot s) { snapshot = std::move(s); });
    build.push_back(double(timer.nsecsElapsed()) / 1e6);
    snapshot.worktreeRows = benchphone::worktrees(60);
    timer.restart();
    const QByteArray text = MobileSnapshotJson::encode(snapshot);
    encode.push_back(double(timer.nsecsElapsed()) / 1e6);
    if (text.isEmpty()) return 1;
  }
  std::printf("main-thread time per snapshot: median %.3f ms\n", median(build));
  std::printf("encoding off the main thread:  median %.3f ms\n", median(encode));

  server.start();
  if (!server.isRunning()) {
    std::printf("the server did not start: %s\n", qPrintable(server.lastError().value_or(QString())));
    return 1;
  }
  const QByteArray token = *server.token().current();
  const QByteArray fleet = "GET /api/fleet HTTP/1.1\r\nHost: b\r\nConnection: close\r\nAuthorization: Bearer " + token + "\r\n\r\n";
  const QByteArray fixed = "GET / HTTP/1.1\r\nHost: b\r\nConnection: close\r\n\r\n";
  const double fleetMs = medianGet(server.port(), fleet, 200);
  const double fixedMs = medianGet(server.port(), fixed, 200);
  std::printf("GET /api/fleet p50 %.3f ms, GET / (fixed page) p50 %.3f ms: %.2fx\n", fleetMs, fixedMs, fleetMs / fixedMs);

  std::vector<QProcess*> phones;
  const QString url = QStringLiteral("ws://127.0.0.1:%1/ws/live?token=%2").arg(server.port()).arg(QString::fromLatin1(token));
  const char* script =
      "import asyncio, sys, websockets\n"
      "async def main(u):\n"
      "    async with websockets.connect(u, max_size=None, ping_interval=None) as ws:\n"
      "        async for _ in ws: pass\n"
      "asyncio.run(main(sys.argv[1]))\n";
  for (int i = 0; i < 20; ++i) {
    auto* phone = new QProcess;
    phone->start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), url});
    phones.push_back(phone);
  }
  QElapsedTimer settle;
  settle.start();
  while (server.liveConnections() < 20 && settle.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const double cpuStart = benchcommon::threadCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QEventLoop live;
  QTimer::singleShot(liveSeconds * 1000, &live, &QEventLoop::quit);
  live.exec();
  const double busy = (benchcommon::threadCpuSeconds() - cpuStart) / (double(wall.elapsed()) / 1000);
  std::printf("%d live phones for %d s: main thread %.2f %% busy\n", server.liveConnections(), liveSeconds, busy * 100);
  server.stop();
  for (QProcess* phone : phones) {
    phone->waitForFinished(5000);
    if (phone->state() != QProcess::NotRunning) phone->kill();
    phone->waitForFinished(5000);
    delete phone;
  }
  return 0;
}
