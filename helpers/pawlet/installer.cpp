#include "installer.h"

#include <chrono>
#include <climits>
#include <unistd.h>

#include "config.h"
#include "posix_io.h"
#include "settings_file.h"
#include "shell_quote.h"

namespace Installer {
namespace {

struct EventEntry {
  const char* event;
  const char* matcher;
};
// How long an install goes on reading, merging and trying to replace a file that keeps changing
// (the app gives the whole install five seconds).
constexpr std::chrono::seconds kReplaceBudget{2};
constexpr EventEntry kEntries[] = {
    {"PermissionRequest", ".*"}, {"PreToolUse", "AskUserQuestion"}, {"Stop", ".*"}};

std::string currentFolder() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string runningExecutable() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

bool isPawletHook(const nlohmann::json& hook) {
  if (!hook.is_object()) return false;
  const auto command = hook.find("command");
  return command != hook.end() && command->is_string() && isPawletCommand(command->get<std::string>());
}

// The groups of one event without pawlet's hooks; a group that only held pawlet hooks goes.
nlohmann::json withoutPawlet(const nlohmann::json& groups) {
  nlohmann::json kept = nlohmann::json::array();
  for (const auto& group : groups) {
    const auto hooks = group.is_object() ? group.find("hooks") : group.end();
    if (!group.is_object() || hooks == group.end() || !hooks->is_array()) {
      kept.push_back(group);
      continue;
    }
    nlohmann::json remaining = nlohmann::json::array();
    for (const auto& hook : *hooks)
      if (!isPawletHook(hook)) remaining.push_back(hook);
    if (remaining.size() == hooks->size()) {
      kept.push_back(group);
    } else if (!remaining.empty()) {
      nlohmann::json trimmed = group;
      trimmed["hooks"] = std::move(remaining);
      kept.push_back(std::move(trimmed));
    }
  }
  return kept;
}

}  // namespace

std::string commandPath(const std::string& argv0) {
  if (!argv0.empty() && argv0.front() == '/') return argv0;
  if (argv0.find('/') == std::string::npos) {
    if (std::string self = runningExecutable(); !self.empty()) return self;
  }
  std::string relative = argv0;
  while (relative.rfind("./", 0) == 0) relative.erase(0, 2);
  const std::string folder = currentFolder();
  if (folder.empty()) return runningExecutable();
  return folder == "/" ? "/" + relative : folder + "/" + relative;
}

nlohmann::json entry(const std::string& matcher, const std::string& command) {
  return nlohmann::json::array({{{"matcher", matcher},
                                 {"hooks", nlohmann::json::array({{{"type", "command"},
                                                                   {"command", command},
                                                                   {"timeout", 600},
                                                                   {"statusMessage", Config::statusMessage}}})}}});
}

bool isPawletCommand(const std::string& command) {
  const std::optional<std::string> path = ShellQuote::unquoteWord(command);
  if (!path || path->empty() || path->front() != '/') return false;
  const size_t slash = path->find_last_of('/');
  return path->compare(slash + 1, std::string::npos, "pawlet") == 0;
}

bool merge(nlohmann::json& settings, const std::string& command, std::string* error) {
  // A null member holds nothing that could be lost: it counts as absent.
  nlohmann::json hooks = settings.value("hooks", nlohmann::json::object());
  if (hooks.is_null()) hooks = nlohmann::json::object();
  if (!hooks.is_object()) {
    if (error) *error = "\"hooks\" não é um objeto";
    return false;
  }
  const std::string quoted = ShellQuote::quote(command);
  for (const EventEntry& e : kEntries) {
    nlohmann::json groups = hooks.value(e.event, nlohmann::json::array());
    if (groups.is_null()) groups = nlohmann::json::array();
    if (!groups.is_array()) {
      if (error) *error = std::string("\"hooks\".\"") + e.event + "\" não é uma lista";
      return false;
    }
    groups = withoutPawlet(groups);
    groups.push_back(entry(e.matcher, quoted).front());
    hooks[e.event] = std::move(groups);
  }
  settings["hooks"] = std::move(hooks);
  return true;
}

Result install(const std::string& base, const std::string& command) {
  Result result;
  result.status = 1;
  PosixIo::makeFolders(base + "/.claude");
  const std::string path = base + "/.claude/settings.json";
  // The agent may rewrite the file while this merges: each change it makes meanwhile starts the
  // merge again from its version.
  const auto deadline = std::chrono::steady_clock::now() + kReplaceBudget;
  int attempts = 0;
  while (attempts == 0 || std::chrono::steady_clock::now() < deadline) {
    ++attempts;
    SettingsFile::Loaded loaded = SettingsFile::load(path);
    if (!loaded.ok) {
      result.error = loaded.error + "; nada foi alterado";
      return result;
    }
    std::string why;
    if (!merge(loaded.object, command, &why)) {
      result.error = path + ": " + why + "; nada foi alterado";
      return result;
    }
    const std::string bytes = SettingsFile::encode(loaded.object);
    if (bytes.empty()) {
      result.error = path + ": não foi possível codificar";
      return result;
    }
    switch (SettingsFile::replace(path, bytes, loaded, &result.error)) {
      case SettingsFile::Replacement::failed: return result;
      case SettingsFile::Replacement::changed: continue;
      case SettingsFile::Replacement::replaced:
        result.status = 0;
        result.output = "Instalado em: " + path + "\n";
        return result;
    }
  }
  result.error = path + ": o arquivo mudou durante cada uma das " + std::to_string(attempts) +
                 " tentativas; nada foi alterado";
  return result;
}

}  // namespace Installer
