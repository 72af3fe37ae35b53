// Times whole pawlet processes as the agent starts them: spawn, hook input on standard input,
// decision read from standard output, exit. Prints the median and the 90th percentile.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "pawlet/config.h"
#include "pawlet/hook_mode.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string temporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pawlet-bench-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

void writeFile(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::fputs(text.c_str(), file);
  std::fclose(file);
}

struct Outcome {
  double milliseconds;     // wall time from spawn to exit
  double cpuMilliseconds;  // user and system time the process itself used
  std::string output;
};

// One whole run of `program` with `input` on standard input and the given environment.
Outcome runOnce(const std::string& program, const std::string& input, const std::vector<std::string>& env) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> envp;
  for (const std::string& item : env) envp.push_back(const_cast<char*>(item.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  ::close(in[0]);
  ::close(out[1]);
  (void)::write(in[1], input.data(), input.size());
  ::close(in[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  auto toMs = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return {ms, toMs(usage.ru_utime) + toMs(usage.ru_stime), output};
}

struct Figures {
  double median, p90, cpuMedian;
};

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

Figures measure(const char* label, const std::string& program, const std::string& input,
                const std::vector<std::string>& env, int runs, const char* expected) {
  for (int i = 0; i < 10; ++i) runOnce(program, input, env);  // warm the caches
  std::vector<double> times, cpu;
  for (int i = 0; i < runs; ++i) {
    Outcome outcome = runOnce(program, input, env);
    if (expected && outcome.output.find(expected) == std::string::npos) {
      std::fprintf(stderr, "%s: unexpected output: %s\n", label, outcome.output.c_str());
      std::exit(1);
    }
    times.push_back(outcome.milliseconds);
    cpu.push_back(outcome.cpuMilliseconds);
  }
  std::sort(times.begin(), times.end());
  const Figures figures{times[times.size() / 2], times[times.size() * 9 / 10], medianOf(cpu)};
  std::printf("%-40s wall median %6.2f ms  p90 %6.2f ms  cpu median %5.2f ms  (%d runs)\n", label,
              figures.median, figures.p90, figures.cpuMedian, runs);
  return figures;
}

// An app that answers every request at once with an allow.
class AnsweringServer {
 public:
  explicit AnsweringServer(const std::string& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 64) != 0) {
      std::perror("bind");
      std::exit(1);
    }
    thread_ = std::thread([this] { loop(); });
  }
  ~AnsweringServer() {
    stopping_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }

 private:
  void loop() {
    while (!stopping_) {
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string line;
      char buffer[4096];
      for (ssize_t n; line.find('\n') == std::string::npos && (n = ::read(client, buffer, sizeof buffer)) > 0;)
        line.append(buffer, static_cast<size_t>(n));
      static const char reply[] = "{\"decision\":\"allow\"}\n";
      (void)::send(client, reply, sizeof reply - 1, MSG_NOSIGNAL);
      ::close(client);
    }
  }
  int fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// pawlet's own work for one request, without starting a process: read the settings files,
// match the rules, encode the decision.
void measureInProcess(const std::string& home, const std::string& socket, const std::string& input, int runs) {
  Config config;
  config.home = home;
  config.socketPath = socket;
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const Clock::time_point start = Clock::now();
    const std::string output = HookMode::handleHook(config, input);
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    if (output.empty()) {
      std::fprintf(stderr, "in-process: no decision\n");
      std::exit(1);
    }
  }
  std::printf("%-40s median %6.1f us  (%d runs)\n", "allow rule, in-process work only", medianOf(times), runs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <pawlet> [runs]\n", argv[0]);
    return 2;
  }
  const std::string pawlet = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  const std::string home = temporaryFolder();
  const std::string project = home + "/project";
  ::mkdir(project.c_str(), 0700);
  ::mkdir((project + "/.claude").c_str(), 0700);
  ::mkdir((home + "/.claude").c_str(), 0700);
  writeFile(project + "/.claude/settings.local.json",
            R"J({"permissions":{"allow":["Bash(npm run lint *)","Bash(git status *)"]}})J");
  writeFile(home + "/.claude/settings.json", R"J({"permissions":{"allow":["Read","Bash(ls *)"]},"model":"opus"})J");
  const std::string socket = home + "/hook.sock";
  const std::vector<std::string> env = {"HOME=" + home, "AMBREL_SOCKET=" + socket, "PATH=/usr/bin:/bin"};

  auto event = [&](const std::string& command) {
    return R"J({"session_id":"00893aaf-19fa-41d2-8238-13269b9b3ca0","transcript_path":")J" + home +
           R"J(/t.jsonl","cwd":")J" + project +
           R"J(","permission_mode":"default","hook_event_name":"PermissionRequest","tool_name":"Bash",)J"
           R"J("tool_input":{"command":")J" + command + R"J(","description":"Show the working tree status"},)J"
           R"J("permission_suggestions":[{"type":"addRules","rules":[{"toolName":"Bash","ruleContent":"git status"}],)J"
           R"J("behavior":"allow","destination":"localSettings"}]})J";
  };
  const char* allowed = "\"behavior\":\"allow\"";

  std::printf("pawlet whole-process time, %s\n", pawlet.c_str());
  measure("process start floor (/bin/true)", "/bin/true", "", env, runs, nullptr);
  measure("allow rule covers the request (no app)", pawlet, event("git status --short"), env, runs, allowed);
  measureInProcess(home, socket, event("git status --short"), runs);
  {
    AnsweringServer server(socket);
    measure("round trip, app answers at once", pawlet, event("npm install"), env, runs, allowed);
  }
  ::unlink(socket.c_str());
  std::string cleanup = "rm -rf '" + home + "'";
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
