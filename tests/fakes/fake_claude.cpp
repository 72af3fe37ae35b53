// A stand-in for the agent CLI, for tests. See README.md.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <random>
#include <signal.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "fake_claude_args.h"
#include "fake_claude_fork.h"
#include "fake_claude_print.h"

extern char** environ;

namespace {

std::string home() {
  const char* value = std::getenv("HOME");
  return value ? value : "/tmp";
}

void makeFolders(const std::string& path) {
  for (size_t at = 1; (at = path.find('/', at)) != std::string::npos; ++at) ::mkdir(path.substr(0, at).c_str(), 0700);
  ::mkdir(path.c_str(), 0700);
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string readFile(const std::string& path) {
  std::string data;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return data;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) data.append(buffer, size_t(n));
  ::close(fd);
  return data;
}

void writeFile(const std::string& path, const std::string& data, bool append = false) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
  if (fd < 0) return;
  for (size_t done = 0; done < data.size();) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
}

void say(const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

std::string newUuid() {
  std::random_device device;
  std::mt19937_64 random(device());
  const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
    id += hex[random() % 16];
  }
  return id;
}

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string isoNow() {
  const long long ms = nowMs();
  const time_t seconds = time_t(ms / 1000);
  tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(ms % 1000));
  return buffer;
}

using fake_claude_args::argument;
using fake_claude_args::hasFlag;

// Runs the hook program with the agent's hook input on stdin; its output goes to `out`.
void runHook(const std::string& program, const std::string& input, const std::string& out) {
  int in[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(in[0], STDIN_FILENO);
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) ::dup2(fd, STDOUT_FILENO);
    ::execlp(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(in[0]);
  if (::write(in[1], input.data(), input.size()) < 0) {}
  ::close(in[1]);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  writeFile(out + ".status", std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)));
}

// Starts one MCP server of the --mcp-config as the agent does: its command and args, our
// environment with its env on top, a pipe for its input (kept open while we run, so it lives as
// long as the session) and its output appended to <records>.mcp-<name>.out (.err for stderr).
// Each started server's input, by its name in the --mcp-config.
std::map<std::string, int> gMcpInputs;

void startMcpServer(const std::string& name, const nlohmann::json& server, const std::string& records) {
  const auto command = server.find("command");
  if (command == server.end() || !command->is_string()) return;
  std::vector<std::string> words = {command->get<std::string>()};
  if (const auto args = server.find("args"); args != server.end() && args->is_array())
    for (const auto& arg : *args)
      if (arg.is_string()) words.push_back(arg.get<std::string>());
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  if (const auto extra = server.find("env"); extra != server.end() && extra->is_object())
    for (const auto& [key, value] : extra->items()) {
      if (!value.is_string()) continue;
      const std::string prefix = key + "=";
      std::erase_if(env, [&](const std::string& item) { return item.rfind(prefix, 0) == 0; });
      env.push_back(prefix + value.get<std::string>());
    }
  int in[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(in[0], STDIN_FILENO);
    const int out = ::open((records + ".mcp-" + name + ".out").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int err = ::open((records + ".mcp-" + name + ".err").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) ::dup2(out, STDOUT_FILENO);
    if (err >= 0) ::dup2(err, STDERR_FILENO);
    std::vector<char*> argv, envp;
    for (std::string& word : words) argv.push_back(word.data());
    for (std::string& item : env) envp.push_back(item.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    ::execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ::close(in[0]);
  const std::string initialize =
      R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
      R"("capabilities":{},"clientInfo":{"name":"fake-claude","version":"0"}}})" "\n";
  if (::write(in[1], initialize.data(), initialize.size()) < 0) {}
  // in[1] stays open (and close-on-exec) until we exit.
  gMcpInputs[name] = in[1];
}

// "/mcp <server> <tool> <json arguments>": one tools/call to that server; its answer lands in the
// server's .out file like everything else it writes.
void callMcpTool(const std::string& command) {
  static int nextId = 1;
  std::istringstream words(command);
  std::string server, tool;
  words >> server >> tool;
  std::string arguments;
  std::getline(words, arguments);
  const auto input = gMcpInputs.find(server);
  if (input == gMcpInputs.end()) return;
  nlohmann::json args = nlohmann::json::parse(arguments.empty() ? std::string("{}") : arguments, nullptr, false);
  if (args.is_discarded()) args = nlohmann::json::object();
  const nlohmann::json call = {{"jsonrpc", "2.0"}, {"id", nextId++}, {"method", "tools/call"},
                               {"params", {{"name", tool}, {"arguments", args}}}};
  const std::string line = call.dump() + "\n";
  if (::write(input->second, line.data(), line.size()) < 0) {}
}

void startMcpServers(const std::string& configText, const std::string& records) {
  const nlohmann::json config = nlohmann::json::parse(configText, nullptr, false);
  if (!config.is_object()) return;
  const auto servers = config.find("mcpServers");
  if (servers == config.end() || !servers->is_object()) return;
  for (const auto& [name, server] : servers->items())
    if (server.is_object()) startMcpServer(name, server, records);
}

volatile sig_atomic_t gResized = 0;

void onResize(int) { gResized = 1; }

// Prints the terminal's size when it changes, so a test sees a resize arrive.
void sayWindowSize() {
  winsize size{};
  ::ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  say("fake-claude winsize " + std::to_string(size.ws_row) + "x" + std::to_string(size.ws_col) + "\r\n");
}

// The screen a session named `name` shows in place of its ready line: the text of
// `$FAKE_CLAUDE_SCREENS/<name>.txt`, its line feeds as CR LF, after clearing the terminal; empty when
// the variable, the name or the file is missing. Pictures of the app show a conversation with it.
std::string sessionScreen(const std::string& name) {
  const char* folder = std::getenv("FAKE_CLAUDE_SCREENS");
  if (!folder || !*folder || name.empty() || name.find('/') != std::string::npos) return {};
  const std::string text = readFile(std::string(folder) + "/" + name + ".txt");
  if (text.empty()) return {};
  std::string screen = "\x1b[H\x1b[2J";
  for (char c : text) screen += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return screen;
}

// Writes `bytes` bytes of output in lines of 64, then a closing line: a load for relays.
void flood(long long bytes) {
  std::string block;
  while (block.size() < 65536) block += std::string(62, 'x') + "\r\n";
  for (long long left = bytes; left > 0;) {
    const size_t take = size_t(std::min<long long>(left, (long long)block.size()));
    say(block.substr(0, take));
    left -= (long long)take;
  }
  say("fake-claude flood done\r\n");
}

bool envFlag(const char* name) {
  const char* value = std::getenv(name);
  return value && std::strcmp(value, "1") == 0;
}

// The session file as the agent keeps it; `socket` is its messaging socket, when it listens.
struct SessionFile {
  std::string path;
  std::string pid;
  std::string sessionId;
  std::string cwd;
  long long startedAt = 0;
  std::string name;
  std::string socket;

  void write() const {
    std::string text = "{\"pid\":" + pid + ",\"sessionId\":" + jsonString(sessionId) + ",\"cwd\":" + jsonString(cwd) +
                       ",\"startedAt\":" + std::to_string(startedAt) + ",\"kind\":\"interactive\",\"name\":" +
                       jsonString(name);
    if (!socket.empty()) text += ",\"messagingSocketPath\":" + jsonString(socket);
    writeFile(path + ".tmp", text + "}\n");
    ::rename((path + ".tmp").c_str(), path.c_str());
  }
};

int listenOn(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    ::close(fd);
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One line from the messaging socket: a rename renames the session as the agent does.
void socketLine(const std::string& line, SessionFile& session) {
  const nlohmann::json message = nlohmann::json::parse(line, nullptr, false);
  if (!message.is_object() || message.value("type", "") != "control" || message.value("action", "") != "rename") return;
  const auto name = message.find("name");
  if (name == message.end() || !name->is_string()) return;
  session.name = name->get<std::string>();
  session.write();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string pid = std::to_string(::getpid());
  const std::string records = home() + "/.fake-claude";
  makeFolders(records);
  char cwdBuffer[4096];
  const std::string cwd = ::getcwd(cwdBuffer, sizeof cwdBuffer) ? cwdBuffer : "";

  if (fake_claude_print::isListing(argc, argv)) return fake_claude_print::runListing(records, pid, cwd, argc, argv);

  // What we were started with.
  std::string record = "{\"argv\":[";
  // Appended piece by piece: "," + string trips a GCC 12 -Wrestrict false positive at -O3.
  for (int i = 0; i < argc; ++i) {
    if (i) record += ',';
    record += jsonString(argv[i]);
  }
  record += "],\"env\":[";
  for (char** e = environ; *e; ++e) {
    if (e != environ) record += ',';
    record += jsonString(*e);
  }
  record += "],\"cwd\":" + jsonString(cwd);
  const std::string mcp = argument(argc, argv, "--mcp-config");
  const std::string mcpText = mcp.empty() ? std::string() : readFile(mcp);
  if (!mcp.empty()) record += ",\"mcpConfig\":" + jsonString(mcpText);
  record += "}\n";
  writeFile(records + "/" + pid + ".json.tmp", record);
  ::rename((records + "/" + pid + ".json.tmp").c_str(), (records + "/" + pid + ".json").c_str());
  if (hasFlag(argc, argv, "-p")) {
    if (const auto status = fake_claude_fork::makeSession(argc, argv, home(), cwd)) return *status;
    return fake_claude_print::run(records, pid);
  }

  // The session file and the transcript, as the agent keeps them.
  const std::string resume = argument(argc, argv, "--resume");
  const std::string named = argument(argc, argv, "--session-id");
  const std::string sessionId = !named.empty()                                        ? named
                                : !resume.empty() && !hasFlag(argc, argv, "--fork-session") ? resume
                                                                                          : newUuid();
  const std::string sessions = home() + "/.claude/sessions";
  makeFolders(sessions);
  SessionFile session{sessions + "/" + pid + ".json", pid, sessionId, cwd, nowMs(), argument(argc, argv, "--name"), {}};
  int listener = -1;
  if (envFlag("FAKE_CLAUDE_SOCKET")) {
    listener = listenOn(records + "/" + pid + ".sock");
    if (listener >= 0) session.socket = records + "/" + pid + ".sock";
  }
  session.write();
  const std::string socketLog = records + "/" + pid + ".socket";
  std::vector<std::pair<int, std::string>> peers;  // connected peers and their unfinished line
  std::string project = cwd;
  for (char& c : project)
    if (c == '/' || c == '.') c = '-';
  const std::string projectFolder = home() + "/.claude/projects/" + project;
  makeFolders(projectFolder);
  const std::string transcript = projectFolder + "/" + sessionId + ".jsonl";

  termios raw{};
  if (::tcgetattr(STDIN_FILENO, &raw) == 0) {
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  startMcpServers(mcpText, records + "/" + pid);
  struct sigaction resize {};
  resize.sa_handler = onResize;  // no SA_RESTART: the read below returns to print the size
  sigemptyset(&resize.sa_mask);
  ::sigaction(SIGWINCH, &resize, nullptr);
  // A session with a screen draws it again at each resize, as a full-screen agent does.
  const std::string screen = sessionScreen(session.name);
  say(screen.empty() ? std::string("fake-claude ready\r\n") : screen);
  if (envFlag("FAKE_CLAUDE_BRACKETED")) say("\x1b[?2004h");

  const std::string inputLog = records + "/" + pid + ".input";
  std::string line;
  char buffer[1024];
  for (;;) {
    std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}};
    if (listener >= 0) watched.push_back({listener, POLLIN, 0});
    for (const auto& peer : peers) watched.push_back({peer.first, POLLIN, 0});
    if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) break;
    if (gResized) {
      gResized = 0;
      if (screen.empty()) sayWindowSize();
      else say(screen);
    }
    for (size_t i = watched.size(); i-- > 1;) {
      if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (watched[i].fd == listener) {
        const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer >= 0) peers.emplace_back(peer, std::string());
        continue;
      }
      auto peer = std::find_if(peers.begin(), peers.end(), [&](const auto& p) { return p.first == watched[i].fd; });
      if (peer == peers.end()) continue;
      const ssize_t got = ::read(peer->first, buffer, sizeof buffer);
      if (got > 0) {
        writeFile(socketLog, std::string(buffer, size_t(got)), true);  // raw, as received
        peer->second.append(buffer, size_t(got));
        for (size_t end; (end = peer->second.find('\n')) != std::string::npos;) {
          const std::string received = peer->second.substr(0, end);
          peer->second.erase(0, end + 1);
          socketLine(received, session);
        }
        continue;
      }
      if (!peer->second.empty()) socketLine(peer->second, session);
      ::close(peer->first);
      peers.erase(peer);
    }
    if (!(watched[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (gResized) {
      gResized = 0;
      sayWindowSize();
    }
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    writeFile(inputLog, std::string(buffer, size_t(n)), true);
    std::string echo;
    for (ssize_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(buffer[i]);
      if (c >= 0x20 && c != 0x7f) {
        echo += char(c);
        line += char(c);
        continue;
      }
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02x>", c);
      echo += hex;
      if (c != '\r') continue;
      echo += "\r\n";
      const std::string submitted = line;
      line.clear();
      if (submitted.rfind("/exit", 0) == 0) {
        say(echo);
        return std::atoi(submitted.c_str() + 5);
      }
      if (submitted.rfind("/flood ", 0) == 0) {
        say(echo);
        echo.clear();
        flood(std::atoll(submitted.c_str() + 7));
        continue;
      }
      if (submitted.rfind("/mcp ", 0) == 0) {
        callMcpTool(submitted.substr(5));
        continue;
      }
      if (submitted.rfind("/append ", 0) == 0) {
        // "/append FILE TEXT": the file (relative to the working folder) gains a line, as an edit
        // of the agent's writes it.
        const std::string rest = submitted.substr(8);
        const size_t space = rest.find(' ');
        const std::string file = rest.substr(0, space);
        writeFile(!file.empty() && file.front() == '/' ? file : cwd + "/" + file,
                  (space == std::string::npos ? std::string() : rest.substr(space + 1)) + "\n", true);
        say(echo);
        echo.clear();
        continue;
      }
      if (submitted.rfind("/hook ", 0) == 0) {
        const std::string event = submitted.substr(6);
        const char* pawlet = std::getenv("FAKE_CLAUDE_HOOK");
        runHook(pawlet ? pawlet : "pawlet",
                "{\"session_id\":" + jsonString(sessionId) + ",\"transcript_path\":" + jsonString(transcript) +
                    ",\"cwd\":" + jsonString(cwd) + ",\"hook_event_name\":" + jsonString(event) + "}",
                records + "/" + pid + ".hook-" + event + ".out");
        continue;
      }
      writeFile(transcript,
                "{\"type\":\"user\",\"uuid\":" + jsonString(newUuid()) + ",\"sessionId\":" + jsonString(sessionId) +
                    ",\"cwd\":" + jsonString(cwd) +
                    ",\"timestamp\":" + jsonString(isoNow()) +
                    ",\"message\":{\"role\":\"user\",\"content\":" + jsonString(submitted) + "}}\n",
                true);
    }
    say(echo);
  }
  return 0;
}
