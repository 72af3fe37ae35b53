#include "ferrule/channel_registry.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "ferrule/decimal.h"
#include "ferrule/output.h"
#include "ferrule/private_file.h"
#include "ferrule/process_values.h"
#include "ferrule/state_folder.h"

namespace ChannelRegistry {
namespace {

using nlohmann::json;

bool hasSuffix(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The paths of the ".json" names in the registry folder, in listing order.
std::vector<std::string> registryFiles() {
  std::vector<std::string> paths;
  const std::string folder = StateFolder::registryDir();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return paths;
  while (const dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    if (hasSuffix(name, ".json")) paths.push_back(folder + "/" + name);
  }
  ::closedir(dir);
  return paths;
}

// The file's object; discarded when it cannot be read or is not a JSON object.
json readEntry(const std::string& path) {
  std::string bytes;
  if (!PrivateFile::read(path, bytes)) return json(json::value_t::discarded);
  json parsed = json::parse(bytes, nullptr, false);
  return parsed.is_object() ? parsed : json(json::value_t::discarded);
}

// A gone entry takes its inject socket with it only when the path is one of ours by name
// (~/.ambrel/inject-<name>.sock, nothing deeper), by kind (a socket, not followed) and by owner
// (our uid). The app's registry reader applies the same rule.
void removeInjectSocket(const json& entry) {
  const auto inject = entry.find("inject");
  if (inject == entry.end() || !inject->is_string()) return;
  const std::string& path = inject->get_ref<const std::string&>();
  const std::string prefix = StateFolder::stateDir() + "/inject-";
  if (path.size() <= prefix.size() + 5 || path.compare(0, prefix.size(), prefix) != 0 ||
      !hasSuffix(path, ".sock") || path.find('/', prefix.size()) != std::string::npos)
    return;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid())
    ::unlink(path.c_str());
}

}  // namespace

std::string registryPath(const std::string& instance) {
  return StateFolder::registryDir() + "/" + instance + ".json";
}

json entry(const ProcessValues& values, pid_t pid, std::time_t startedAt) {
  json object = {
      {"instance", values.instanceID},
      {"port", values.channelPort.load()},
      {"pid", pid},
      {"cwd", values.launchCwd},
      {"name", values.projectName},
      {"version", ProcessValues::SERVER_VERSION},
      {"startedAt", static_cast<int64_t>(startedAt)},
  };
  if (values.channelToken) object["token"] = *values.channelToken;
  if (const char* inject = std::getenv("ZB_INJECT_SOCK")) object["inject"] = inject;
  if (const char* launcher = std::getenv("ZB_LAUNCHER_PID"))
    object["launcherPid"] = Decimal::parseInt64(launcher).value_or(0);
  return object;
}

bool publishRegistry(const ProcessValues& values, Output& output) {
  const std::string path = registryPath(values.instanceID);
  std::string bytes;
  try {
    bytes = entry(values, ::getpid(), std::time(nullptr))
                .dump(-1, ' ', false, json::error_handler_t::strict);
  } catch (const json::exception&) {
    ::unlink(path.c_str());
    output.logErr("✗ não consegui publicar o registro em " + path);
    return false;
  }
  if (!PrivateFile::replace(path, bytes)) {
    output.logErr("✗ não consegui publicar o registro em " + path);
    return false;
  }
  output.logErr("registro publicado: " + path + " (porta " +
                std::to_string(values.channelPort.load()) + ")");
  return true;
}

std::optional<pid_t> processId(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  // Unsigned values above INT64_MAX come back as negative here and are refused like them.
  const int64_t value = found->get<int64_t>();
  if (value < 2 || value > INT_MAX) return std::nullopt;
  return static_cast<pid_t>(value);
}

bool isLive(const json& object) {
  const std::optional<pid_t> pid = processId(object, "pid");
  return pid && ::kill(*pid, 0) == 0;
}

std::vector<json> liveRegistry() {
  std::vector<json> live;
  for (const std::string& path : registryFiles()) {
    json object = readEntry(path);
    if (!object.is_discarded() && isLive(object)) live.push_back(std::move(object));
  }
  return live;
}

void pruneRegistry() {
  for (const std::string& path : registryFiles()) {
    const json object = readEntry(path);
    if (!object.is_discarded() && isLive(object)) continue;
    if (!object.is_discarded()) removeInjectSocket(object);
    ::unlink(path.c_str());
  }
}

}  // namespace ChannelRegistry
