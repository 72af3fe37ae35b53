// Measures the real ferrule process: how long from fork to the answer of initialize, how much
// memory it holds while idle, how long a tool call takes through a local session-query socket
// that answers at once; then the channel's pushes and the launcher's relay (channel_bench.cpp).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "channel_bench.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = -1;
  int in = -1;   // its standard input
  int out = -1;  // its standard output
};

Child spawn(const std::string& program, const std::string& home) {
  int toChild[2], fromChild[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) std::exit(1);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(toChild[0], 0);
    ::dup2(fromChild[1], 1);
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 2);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("ZB_TOOLS_ONLY", "1", 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  return {pid, toChild[1], fromChild[0]};
}

void sendLine(const Child& c, const std::string& line) {
  const std::string bytes = line + "\n";
  if (::write(c.in, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::exit(1);
}

// Reads up to and including the next line feed.
std::string readLine(const Child& c) {
  std::string line;
  char byte;
  while (::read(c.out, &byte, 1) == 1) {
    if (byte == '\n') return line;
    line.push_back(byte);
  }
  return line;
}

// Ends the child by closing its input; returns the processor time it used (user + system), ms.
double finish(Child& c) {
  ::close(c.in);
  int status = 0;
  rusage usage{};
  ::wait4(c.pid, &status, 0, &usage);
  ::close(c.out);
  const auto toMs = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return toMs(usage.ru_utime) + toMs(usage.ru_stime);
}

long statusKiB(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return -1;
}

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void report(const char* what, std::vector<double> values, const char* unit) {
  std::sort(values.begin(), values.end());
  const auto at = [&](double q) { return values[static_cast<size_t>(q * (values.size() - 1))]; };
  std::printf("%-44s median %8.3f %s   p90 %8.3f %s   min %8.3f %s   (n=%zu)\n", what, at(0.5),
              unit, at(0.9), unit, values.front(), unit, values.size());
}

// A session-query socket that answers every request at once with a fixed list.
void serveQueries(int listenFd, std::atomic<bool>& stop) {
  const std::string answer =
      R"({"sessions":[{"name":"alpha","status":"working"},{"name":"beta","status":"waiting"}]})"
      "\n";
  char buffer[8192];
  while (!stop) {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::string request;
    ssize_t n;
    while (request.find('\n') == std::string::npos && (n = ::read(fd, buffer, sizeof buffer)) > 0)
      request.append(buffer, static_cast<size_t>(n));
    (void)!::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(fd);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ferrule_bench <ferrule> <fake_claude>\n");
    return 2;
  }
  const std::string ferrule = argv[1];
  char pattern[] = "/tmp/ferrule-bench-XXXXXX";
  const std::string home = ::mkdtemp(pattern);
  const std::string initialize =
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})";

  std::vector<double> startup, cpu, rss, hwm;
  for (int run = 0; run < 40; ++run) {
    const auto t0 = Clock::now();
    Child c = spawn(ferrule, home);
    sendLine(c, initialize);
    const std::string reply = readLine(c);
    const auto t1 = Clock::now();
    if (reply.find("\"protocolVersion\"") == std::string::npos) {
      std::fprintf(stderr, "no initialize answer: %s\n", reply.c_str());
      return 1;
    }
    startup.push_back(ms(t1 - t0));
    if (run % 4 == 0) {
      sendLine(c, R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
      sendLine(c, R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})");
      readLine(c);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      rss.push_back(static_cast<double>(statusKiB(c.pid, "VmRSS:")));
      hwm.push_back(static_cast<double>(statusKiB(c.pid, "VmHWM:")));
    }
    if (run % 4 == 0) {
      finish(c);
      continue;
    }
    cpu.push_back(finish(c));
  }
  report("start to answered initialize", startup, "ms");
  report("processor time of such a run (user+sys)", cpu, "ms");

  // The floor on this machine: the same spawn and line round trip through cat.
  std::vector<double> floor, floorCpu;
  for (int run = 0; run < 40; ++run) {
    const auto t0 = Clock::now();
    Child c = spawn("/bin/cat", home);
    sendLine(c, initialize);
    readLine(c);
    floor.push_back(ms(Clock::now() - t0));
    floorCpu.push_back(finish(c));
  }
  report("same round trip through /bin/cat (floor)", floor, "ms");
  report("processor time of the cat run (user+sys)", floorCpu, "ms");
  report("resident memory while idle (VmRSS)", rss, "KiB");
  report("peak resident memory (VmHWM)", hwm, "KiB");

  // Tool calls through a session-query socket that answers at once.
  const std::string folder = home + "/.ambrel";
  ::mkdir(folder.c_str(), 0700);
  const std::string socketPath = folder + "/sessions.sock";
  const int listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd, 8) != 0)
    return 1;
  std::atomic<bool> stop{false};
  std::thread server(serveQueries, listenFd, std::ref(stop));

  Child c = spawn(ferrule, home);
  sendLine(c, initialize);
  readLine(c);
  std::vector<double> calls;
  for (int i = 0; i < 500; ++i) {
    const auto t0 = Clock::now();
    sendLine(c, R"({"jsonrpc":"2.0","id":)" + std::to_string(10 + i) +
                    R"(,"method":"tools/call","params":{"name":"list_sessions","arguments":{}}})");
    const std::string reply = readLine(c);
    calls.push_back(ms(Clock::now() - t0) * 1000.0);
    if (reply.find("alpha") == std::string::npos) {
      std::fprintf(stderr, "unexpected tool reply: %s\n", reply.c_str());
      return 1;
    }
  }
  report("tools/call list_sessions round trip", calls, "us");
  std::printf("%-44s %ld KiB\n", "resident memory after 500 tool calls",
              statusKiB(c.pid, "VmRSS:"));
  finish(c);

  stop = true;
  ::shutdown(listenFd, SHUT_RDWR);
  const int wake = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ::connect(wake, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::close(wake);
  server.join();
  ::close(listenFd);
  ::unlink(socketPath.c_str());

  if (ChannelBench::pushes(ferrule, home) != 0) return 1;
  if (ChannelBench::launcher(ferrule, argv[2], home) != 0) return 1;
  const std::string removeHome = "rm -rf '" + home + "'";
  return std::system(removeHome.c_str()) == 0 ? 0 : 1;
}
