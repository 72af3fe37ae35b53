#include "local_settings.h"

#include <fcntl.h>
#include <set>
#include <unistd.h>

#include "posix_io.h"
#include "settings_file.h"

namespace LocalSettings {
namespace {

const std::string* findString(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

bool isStringArray(const nlohmann::json& value) {
  if (!value.is_array()) return false;
  for (const auto& element : value)
    if (!element.is_string()) return false;
  return true;
}

// Appends the entry to an existing .gitignore, or creates one holding it; an existing file that
// cannot be opened for appending is left as it is.
void ignoreInGit(const std::string& cwd) {
  const std::string path = cwd + "/.gitignore";
  const PosixIo::FileContents current = PosixIo::readFile(path);
  if (current.state == PosixIo::FileState::read && current.bytes.find(ignoreEntry) != std::string::npos)
    return;
  const int flags = current.state == PosixIo::FileState::missing ? O_WRONLY | O_CREAT | O_EXCL
                                                                 : O_WRONLY | O_APPEND;
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return;
  PosixIo::writeAll(fd, std::string("\n") + ignoreEntry + "\n");
  ::close(fd);
}

}  // namespace

std::vector<std::string> suggestedLocalRules(const nlohmann::json& suggestions) {
  std::vector<std::string> rules;
  if (!suggestions.is_array()) return rules;
  for (const auto& suggestion : suggestions) {
    if (!suggestion.is_object()) continue;
    const std::string* type = findString(suggestion, "type");
    const std::string* destination = findString(suggestion, "destination");
    if (!type || *type != "addRules" || !destination || *destination != "localSettings") continue;
    const auto list = suggestion.find("rules");
    if (list == suggestion.end() || !list->is_array()) continue;
    for (const auto& rule : *list) {
      if (!rule.is_object()) continue;
      const std::string* tool = findString(rule, "toolName");
      const std::string* content = findString(rule, "ruleContent");
      if (tool && content) rules.push_back(*tool + "(" + *content + ")");
    }
  }
  return rules;
}

std::optional<std::string> persistLocalSettings(const std::string& cwd, const nlohmann::json& suggestions,
                                                std::string* error) {
  const std::vector<std::string> collected = suggestedLocalRules(suggestions);
  if (collected.empty()) return std::nullopt;
  PosixIo::makeFolders(cwd + "/.claude");
  const std::string path = cwd + "/.claude/settings.local.json";
  SettingsFile::Loaded loaded = SettingsFile::load(path);
  if (!loaded.ok) {
    if (error) *error = loaded.error;
    return std::nullopt;
  }
  nlohmann::json& settings = loaded.object;
  nlohmann::json permissions = settings.value("permissions", nlohmann::json::object());
  if (!permissions.is_object()) {
    if (error) *error = path + ": \"permissions\" não é um objeto";
    return std::nullopt;
  }
  const nlohmann::json allow = permissions.value("allow", nlohmann::json::array());
  if (!isStringArray(allow)) {
    if (error) *error = path + ": \"allow\" não é uma lista de textos";
    return std::nullopt;
  }
  std::set<std::string> merged(collected.begin(), collected.end());
  for (const auto& rule : allow) merged.insert(rule.get<std::string>());
  permissions["allow"] = nlohmann::json(std::vector<std::string>(merged.begin(), merged.end()));
  settings["permissions"] = std::move(permissions);
  const std::string bytes = SettingsFile::encode(settings);
  if (bytes.empty()) {
    if (error) *error = path + ": não foi possível codificar";
    return std::nullopt;
  }
  std::string writeError;
  if (!SettingsFile::write(path, bytes, &writeError)) {
    if (error) *error = writeError;
    return std::nullopt;
  }
  if (PosixIo::exists(cwd + "/.git")) ignoreInGit(cwd);
  return path;
}

}  // namespace LocalSettings
