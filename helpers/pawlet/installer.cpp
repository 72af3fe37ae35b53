#include "installer.h"

#include <chrono>
#include <climits>
#include <unistd.h>

#include "config.h"
#include "language/helper_language.h"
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

// The hook objects of one event's groups.
size_t hookCount(const nlohmann::json& groups) {
  size_t count = 0;
  for (const auto& group : groups) {
    const auto hooks = group.is_object() ? group.find("hooks") : group.end();
    if (group.is_object() && hooks != group.end() && hooks->is_array()) count += hooks->size();
  }
  return count;
}

enum class Edit { changed, unchanged, refused };

// Reads the settings file, edits it and replaces it only while it is still the version read: a
// change made meanwhile (the agent keeps this file too) is read and edited again, up to a bound;
// past it nothing is changed. An edit that changes nothing leaves the file as it is.
template <typename EditFn>
Result rewrite(const std::string& path, EditFn edit, const std::string& done, const std::string& untouched) {
  Result result;
  result.status = 1;
  const auto deadline = std::chrono::steady_clock::now() + kReplaceBudget;
  const std::string nothingChanged = HelperLanguage::say({"; nada foi alterado", "; nothing was changed"});
  int attempts = 0;
  while (attempts == 0 || std::chrono::steady_clock::now() < deadline) {
    ++attempts;
    SettingsFile::Loaded loaded = SettingsFile::load(path);
    if (!loaded.ok) {
      result.error = loaded.error + nothingChanged;
      return result;
    }
    std::string why;
    switch (edit(loaded.object, &why)) {
      case Edit::refused: result.error = path + ": " + why + nothingChanged; return result;
      case Edit::unchanged:
        result.status = 0;
        result.output = untouched;
        return result;
      case Edit::changed: break;
    }
    const std::string bytes = SettingsFile::encode(loaded.object);
    if (bytes.empty()) {
      result.error = path + HelperLanguage::say({": não foi possível codificar", ": cannot be encoded"});
      return result;
    }
    switch (SettingsFile::replace(path, bytes, loaded, &result.error)) {
      case SettingsFile::Replacement::failed: return result;
      case SettingsFile::Replacement::changed: continue;
      case SettingsFile::Replacement::replaced:
        result.status = 0;
        result.output = done;
        return result;
    }
  }
  result.error = path + HelperLanguage::say({": o arquivo mudou durante cada uma das {} tentativas; nada foi alterado",
                                             ": the file changed during each of the {} attempts; nothing was changed"},
                                            {std::to_string(attempts)});
  return result;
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
                                                                   {"statusMessage", HelperLanguage::say(Config::statusMessage)}}})}}});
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
    if (error) *error = HelperLanguage::say({"\"hooks\" não é um objeto", "\"hooks\" is not an object"});
    return false;
  }
  const std::string quoted = ShellQuote::quote(command);
  for (const EventEntry& e : kEntries) {
    nlohmann::json groups = hooks.value(e.event, nlohmann::json::array());
    if (groups.is_null()) groups = nlohmann::json::array();
    if (!groups.is_array()) {
      if (error) *error = HelperLanguage::say({"\"hooks\".\"{}\" não é uma lista", "\"hooks\".\"{}\" is not a list"}, {e.event});
      return false;
    }
    groups = withoutPawlet(groups);
    groups.push_back(entry(e.matcher, quoted).front());
    hooks[e.event] = std::move(groups);
  }
  settings["hooks"] = std::move(hooks);
  return true;
}

size_t removeEntries(nlohmann::json& settings) {
  const auto hooks = settings.find("hooks");
  if (hooks == settings.end() || !hooks->is_object()) return 0;
  size_t removed = 0;
  for (const EventEntry& e : kEntries) {
    const auto groups = hooks->find(e.event);
    if (groups == hooks->end() || !groups->is_array()) continue;
    const size_t before = hookCount(*groups);
    nlohmann::json kept = withoutPawlet(*groups);
    const size_t gone = before - hookCount(kept);
    if (gone == 0) continue;
    removed += gone;
    if (kept.empty()) hooks->erase(groups);
    else *groups = std::move(kept);
  }
  if (removed > 0 && hooks->empty()) settings.erase(hooks);
  return removed;
}

Result install(const std::string& base, const std::string& command) {
  PosixIo::makeFolders(base + "/.claude");
  const std::string path = base + "/.claude/settings.json";
  return rewrite(path, [&](nlohmann::json& settings, std::string* why) {
    return merge(settings, command, why) ? Edit::changed : Edit::refused;
  }, HelperLanguage::say({"Instalado em: {}\n", "Installed in: {}\n"}, {path}), {});
}

Result uninstall(const std::string& base) {
  const std::string path = base + "/.claude/settings.json";
  return rewrite(path, [](nlohmann::json& settings, std::string*) {
    return removeEntries(settings) > 0 ? Edit::changed : Edit::unchanged;
  }, HelperLanguage::say({"Removido de: {}\n", "Removed from: {}\n"}, {path}),
     HelperLanguage::say({"Nenhum gancho do pawlet em: {}\n", "No pawlet hooks in: {}\n"}, {path}));
}

}  // namespace Installer
