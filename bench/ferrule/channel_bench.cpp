#include "channel_bench.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace ChannelBench {
namespace {

using BenchClock = std::chrono::steady_clock;

double microseconds(BenchClock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

void reportQuantiles(const char* what, std::vector<double> values, const char* unit) {
  std::sort(values.begin(), values.end());
  const auto at = [&](double q) { return values[static_cast<size_t>(q * (values.size() - 1))]; };
  std::printf("%-44s median %8.1f %s   p99 %8.1f %s   (n=%zu)\n", what, at(0.5), unit, at(0.99),
              unit, values.size());
}

struct ChannelServer {
  pid_t pid = -1;
  int in = -1;
  uint16_t port = 0;
  std::thread outDrain, errDrain;
};

void drainInto(int fd, std::atomic<long>* lines) {
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    if (lines) *lines += std::count(buffer, buffer + n, '\n');
  ::close(fd);
}

// Starts a channel-mode ferrule and waits for its port; its output is read and dropped.
bool startServer(const std::string& ferrule, const std::string& home, ChannelServer& server,
                 std::atomic<long>& pushedLines) {
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) return false;
  server.pid = ::fork();
  if (server.pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("ZB_CHANNEL_TOKEN", "bench-token", 1);
    ::unsetenv("ZB_TOOLS_ONLY");
    ::execl(ferrule.c_str(), ferrule.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  server.in = in[1];
  std::string said;
  char byte;
  while (said.find("registro publicado") == std::string::npos && ::read(err[0], &byte, 1) == 1)
    said.push_back(byte);
  const size_t at = said.find("HTTP em 127.0.0.1:");
  if (at == std::string::npos) return false;
  server.port = static_cast<uint16_t>(std::atoi(said.c_str() + at + 18));
  server.outDrain = std::thread(drainInto, out[0], &pushedLines);
  server.errDrain = std::thread(drainInto, err[0], nullptr);
  return true;
}

void stopServer(ChannelServer& server) {
  ::close(server.in);
  ::waitpid(server.pid, nullptr, 0);
  server.outDrain.join();
  server.errDrain.join();
}

// One push as the app's client sends it; the microseconds to the whole answer, -1 on failure.
double pushOnce(uint16_t port, const std::string& text) {
  const auto t0 = BenchClock::now();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  const std::string request = "POST /push HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nX-ZB-Token: bench-token\r\nContent-Type: text/plain; charset=utf-8"
                              "\r\nContent-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text;
  (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[1024];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, size_t(n));
  ::close(fd);
  if (answer.rfind("HTTP/1.1 200 OK", 0) != 0) return -1;
  return microseconds(BenchClock::now() - t0);
}

}  // namespace

int pushes(const std::string& ferrule, const std::string& home) {
  std::atomic<long> pushedLines{0};
  ChannelServer server;
  if (!startServer(ferrule, home, server, pushedLines)) {
    std::fprintf(stderr, "the channel-mode server did not start\n");
    return 1;
  }
  const std::string text = "ler o README e resumir em duas linhas";
  std::vector<double> alone;
  for (int i = 0; i < 2000; ++i) {
    const double us = pushOnce(server.port, text);
    if (us < 0) return 1;
    alone.push_back(us);
  }
  reportQuantiles("push round trip, alone", alone, "us");

  constexpr int kPushers = 32;
  std::mutex lock;
  std::vector<double> loaded;
  std::atomic<int> failed{0};
  std::vector<std::thread> pushers;
  for (int p = 0; p < kPushers; ++p)
    pushers.emplace_back([&] {
      std::vector<double> mine;
      for (int i = 0; i < 200; ++i) {
        const double us = pushOnce(server.port, text);
        if (us < 0)
          ++failed;
        else
          mine.push_back(us);
      }
      const std::lock_guard<std::mutex> hold(lock);
      loaded.insert(loaded.end(), mine.begin(), mine.end());
    });
  for (std::thread& pusher : pushers) pusher.join();
  reportQuantiles("push round trip, 32 concurrent pushers", loaded, "us");
  std::printf("%-44s %d of %d\n", "pushes not answered 200 under that load", failed.load(),
              kPushers * 200);
  stopServer(server);
  std::printf("%-44s %ld\n", "channel notifications written", pushedLines.load());
  return 0;
}

namespace {

struct Terminal {
  pid_t pid = -1;
  int master = -1;
};

Terminal openTerminal(const std::vector<std::string>& argv, const std::string& home,
                      const std::string& path) {
  Terminal terminal;
  winsize size{};
  size.ws_row = 50;
  size.ws_col = 200;
  terminal.pid = ::forkpty(&terminal.master, nullptr, nullptr, &size);
  if (terminal.pid == 0) {
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("PATH", path.c_str(), 1);
    if (::chdir(home.c_str()) != 0) ::_exit(126);
    std::vector<char*> words;
    for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    ::execv(words[0], words.data());
    ::_exit(127);
  }
  return terminal;
}

// Reads the terminal until `mark` has been seen; the bytes read, -1 when it closed first.
long long readUntil(int master, const std::string& mark) {
  char buffer[65536];
  std::string tail;
  long long total = 0;
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return -1;
    total += n;
    tail.append(buffer, size_t(n));
    if (tail.find(mark) != std::string::npos) return total;
    if (tail.size() > mark.size()) tail.erase(0, tail.size() - mark.size());
  }
}

void typeInto(int master, const std::string& bytes) {
  (void)!::write(master, bytes.data(), bytes.size());
}

void closeTerminal(Terminal& terminal) {
  typeInto(terminal.master, "\r/exit 0\r");
  ::waitpid(terminal.pid, nullptr, 0);
  ::close(terminal.master);
}

struct RelayFigures {
  double megabytesPerSecond = 0;
  std::vector<double> echoUs;
};

constexpr int kRelayRounds = 3;

bool measure(Terminal terminal, RelayFigures& figures) {
  if (readUntil(terminal.master, "fake-claude ready") < 0) {
    std::fprintf(stderr, "the agent did not start\n");
    return false;
  }
  constexpr long long kBytes = 100LL * 1000 * 1000;
  const auto t0 = BenchClock::now();
  typeInto(terminal.master, "/flood " + std::to_string(kBytes) + "\r");
  const long long read = readUntil(terminal.master, "fake-claude flood done");
  const double seconds = std::chrono::duration<double>(BenchClock::now() - t0).count();
  if (read < kBytes) {
    std::fprintf(stderr, "the flood ended after %lld bytes\n", read);
    return false;
  }
  figures.megabytesPerSecond = static_cast<double>(read) / 1e6 / seconds;
  for (int i = 0; i < 1000; ++i) {
    const auto k0 = BenchClock::now();
    typeInto(terminal.master, "k");
    if (readUntil(terminal.master, "k") < 0) {
      std::fprintf(stderr, "no echo\n");
      return false;
    }
    figures.echoUs.push_back(microseconds(BenchClock::now() - k0));
  }
  closeTerminal(terminal);
  return true;
}

}  // namespace

int launcher(const std::string& ferruleGiven, const std::string& fakeGiven, const std::string& home) {
  // The terminals run in the home folder: the programs are named by their absolute paths.
  char resolved[PATH_MAX];
  const std::string ferrule = ::realpath(ferruleGiven.c_str(), resolved) ? resolved : ferruleGiven;
  const std::string fakeClaude = ::realpath(fakeGiven.c_str(), resolved) ? resolved : fakeGiven;
  const std::string bin = home + "/bin";
  ::mkdir(bin.c_str(), 0700);
  const std::string claude = bin + "/claude";
  ::unlink(claude.c_str());
  if (::symlink(fakeClaude.c_str(), claude.c_str()) != 0) return 1;
  const std::string path = bin + ":/usr/bin:/bin";

  // Direct and relayed runs alternate, so that a change in the machine's load between them weighs
  // on both; the figures are the medians of the rounds.
  RelayFigures direct, relayed;
  std::vector<double> directRates, relayedRates, shares;
  for (int round = 0; round < kRelayRounds; ++round) {
    RelayFigures directRound, relayedRound;
    if (!measure(openTerminal({fakeClaude}, home, path), directRound) ||
        !measure(openTerminal({ferrule, "launch"}, home, path), relayedRound)) {
      std::fprintf(stderr, "the relay runs did not complete\n");
      return 1;
    }
    directRates.push_back(directRound.megabytesPerSecond);
    relayedRates.push_back(relayedRound.megabytesPerSecond);
    shares.push_back(100.0 * relayedRound.megabytesPerSecond / directRound.megabytesPerSecond);
    std::printf("%-44s %8.1f MB/s direct, %8.1f MB/s through the launcher (%.0f %%)\n",
                ("100 MB from the agent, round " + std::to_string(round + 1)).c_str(), directRound.megabytesPerSecond,
                relayedRound.megabytesPerSecond, shares.back());
    direct.echoUs.insert(direct.echoUs.end(), directRound.echoUs.begin(), directRound.echoUs.end());
    relayed.echoUs.insert(relayed.echoUs.end(), relayedRound.echoUs.begin(), relayedRound.echoUs.end());
  }
  const auto medianOf = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("%-44s %8.1f MB/s\n", "100 MB from the agent, read directly", medianOf(directRates));
  std::printf("%-44s %8.1f MB/s  (%.0f %% of direct, median of the rounds)\n",
              "100 MB from the agent, through the launcher", medianOf(relayedRates), medianOf(shares));
  reportQuantiles("keystroke echo, direct", direct.echoUs, "us");
  reportQuantiles("keystroke echo, through the launcher", relayed.echoUs, "us");
  std::sort(direct.echoUs.begin(), direct.echoUs.end());
  std::sort(relayed.echoUs.begin(), relayed.echoUs.end());
  const auto p99 = [](const std::vector<double>& v) { return v[static_cast<size_t>(0.99 * (v.size() - 1))]; };
  std::printf("%-44s %8.1f us\n", "added by the launcher at p99", p99(relayed.echoUs) - p99(direct.echoUs));
  return 0;
}

}  // namespace ChannelBench
