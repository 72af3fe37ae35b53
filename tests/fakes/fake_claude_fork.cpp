// The fake agent's making of a fork's own session in print mode. See README.md.
#include "fake_claude_fork.h"

#include "fake_claude_args.h"

#include <dirent.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fake_claude_fork {
namespace {

// The transcript of `session` in any project folder, as the agent finds it.
std::string transcriptOf(const std::string& projects, const std::string& session) {
  DIR* folder = ::opendir(projects.c_str());
  if (!folder) return {};
  std::string found;
  while (const dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    const std::string path = projects + "/" + entry->d_name + "/" + session + ".jsonl";
    if (::access(path.c_str(), R_OK) == 0) {
      found = path;
      break;
    }
  }
  ::closedir(folder);
  return found;
}

void say(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

}  // namespace

std::optional<int> makeSession(int argc, char** argv, const std::string& home, const std::string& cwd) {
  const std::string parent = fake_claude_args::argument(argc, argv, "--resume");
  const std::string session = fake_claude_args::argument(argc, argv, "--session-id");
  if (parent.empty() || session.empty() || !fake_claude_args::hasFlag(argc, argv, "--fork-session")) return std::nullopt;
  const std::string command = argc > 1 ? argv[argc - 1] : "";
  const std::string projects = home + "/.claude/projects";
  const std::string source = transcriptOf(projects, parent);
  if (source.empty()) {
    say(STDERR_FILENO, "No conversation found with session ID: " + parent + "\n");
    return 1;
  }
  const std::string point = fake_claude_args::argument(argc, argv, "--resume-session-at");
  std::ifstream in(source);
  std::ostringstream kept;
  bool reached = point.empty();
  for (std::string line; (point.empty() || !reached) && std::getline(in, line);) {
    nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
    if (!record.is_object()) continue;
    if (!point.empty() && record.value("uuid", "") == point) reached = true;
    record["sessionId"] = session;
    kept << record.dump() << "\n";
  }
  if (!reached) {
    say(STDERR_FILENO, "No message found with message.uuid of: " + point + "\n");
    return 1;
  }
  const std::string name = command.rfind("/rename ", 0) == 0 ? command.substr(8) : command;
  const nlohmann::json local{{"type", "system"},
                             {"subtype", "local_command"},
                             {"sessionId", session},
                             {"uuid", session + "-rename"},
                             {"content", "<local-command-stdout>Session renamed to: " + name + "</local-command-stdout>"}};
  kept << local.dump() << "\n";
  std::string project = cwd;
  for (char& c : project)
    if (c == '/' || c == '.') c = '-';
  const std::string folder = projects + "/" + project;
  ::mkdir(folder.c_str(), 0700);
  std::ofstream(folder + "/" + session + ".jsonl") << kept.str();
  say(STDOUT_FILENO, "Session renamed to: " + name + "\n");
  return 0;
}

}  // namespace fake_claude_fork
