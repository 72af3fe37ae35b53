// Round trips through the real hook server: a client thread connects, sends a permission
// request line and reads the answer until the server closes; a scripted answerer allows each
// request as soon as it is presented. Prints the latency distribution of each path.
//
//   app state: server thread -> queued to the main thread -> AppState.pending -> resolve
//   server:    the server's callback answers at once on the connection thread
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "catalog/session_title.h"
#include "decisions/hook_server.h"
#include "decisions/app_state.h"

namespace {

using Clock = std::chrono::steady_clock;

QByteArray requestLine(const QString& transcript) {
  const QJsonObject request{
      {"session_id", "a1b2c3d4-e5f6-4789-9abc-def012345678"},
      {"transcript_path", transcript},
      {"cwd", "/home/ana/src/shop"},
      {"permission_mode", "default"},
      {"hook_event_name", "PermissionRequest"},
      {"tool_name", "Bash"},
      {"tool_input", QJsonObject{{"command", "npm run build -- --mode production"},
                                 {"description", "Build the production bundle"}}},
      {"permission_suggestions",
       QJsonArray{QJsonObject{{"type", "addRules"},
                              {"rules", QJsonArray{QJsonObject{{"toolName", "Bash"}, {"ruleContent", "npm run build:*"}}}},
                              {"behavior", "allow"},
                              {"destination", "localSettings"}}}}};
  return QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
}

// One request: connect, send, read to end of file. Returns the time taken, or -1 on failure.
double roundTrip(const QByteArray& path, const QByteArray& line) {
  const auto start = Clock::now();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::send(fd, line.constData(), static_cast<size_t>(line.size()), MSG_NOSIGNAL) == line.size();
  char buffer[512];
  qsizetype received = 0;
  while (ok) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    received += n;
  }
  ::close(fd);
  if (!ok || received == 0) return -1;
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void report(const char* name, std::vector<double> samples, int failures) {
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) { return samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))]; };
  double sum = 0;
  for (double s : samples) sum += s;
  std::printf("%-10s n=%zu  median %.1f us  p90 %.1f us  p99 %.1f us  mean %.1f us  max %.1f us  failures %d\n",
              name, samples.size(), at(0.5), at(0.9), at(0.99), sum / samples.size(), samples.back(), failures);
}

// Runs `rounds` round trips on a client thread while the main event loop serves them.
void measure(QCoreApplication& app, const char* name, const QByteArray& line, int rounds) {
  const QByteArray path = QFile::encodeName(HookServer::socketPath());
  std::vector<double> samples;
  int failures = 0;
  std::thread client([&] {
    const int warmup = std::min(200, rounds / 10);
    for (int i = 0; i < warmup + rounds; ++i) {
      const double us = roundTrip(path, line);
      if (i < warmup) continue;
      if (us < 0)
        ++failures;
      else
        samples.push_back(us);
    }
    QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
  });
  app.exec();
  client.join();
  report(name, std::move(samples), failures);
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("HOME", QFile::encodeName(home.path()));
  qunsetenv("AMBREL_TEST_HOST");
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;

  const QString transcript = home.path() + "/.claude/projects/-home-ana-src-shop/a1b2c3d4-e5f6-4789-9abc-def012345678.jsonl";
  QDir().mkpath(QFileInfo(transcript).path());
  QFile file(transcript);
  if (file.open(QIODevice::WriteOnly))
    file.write(R"({"type":"summary","summary":"Build the shop","leafUuid":"x"})" "\n");
  file.close();
  const QByteArray line = requestLine(transcript);
  std::printf("hook round trips: %d per path, request line %lld bytes\n", rounds, static_cast<long long>(line.size()));

  {
    AppState state(&SessionTitle::ofRequest);
    if (!state.server().isListening()) {
      std::fprintf(stderr, "server did not start: %s\n", qPrintable(state.serverStatus()));
      return 1;
    }
    QObject::connect(&state, &AppState::pendingChanged, &state, [&state] {
      while (!state.pending().isEmpty()) state.resolve(state.pending().front(), Decision::allow);
    });
    measure(app, "app state", line, rounds);
  }
  {
    HookServer server;
    server.sessionTitle = &SessionTitle::ofRequest;
    server.onRequest = [&server](const PendingDecision& d) { server.resolve(d.id, Decision::allow); };
    if (const auto error = server.start()) {
      std::fprintf(stderr, "server did not start: %s\n", qPrintable(error->description));
      return 1;
    }
    measure(app, "server", line, rounds);
  }
  return 0;
}
