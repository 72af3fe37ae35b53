// The channel registry: one file ~/.ambrel/sessions/<instance>.json per channel-mode server,
// telling the app and the launcher where its push endpoint listens, which process runs it, for
// which folder and with which token.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class Output;
struct ProcessValues;

namespace ChannelRegistry {

// registryDir() + "/" + instance + ".json".
std::string registryPath(const std::string& instance);

// This server's entry: instance, port, pid, cwd, name, version, startedAt and token, then
// "inject" from ZB_INJECT_SOCK and "launcherPid" from ZB_LAUNCHER_PID when they are set.
nlohmann::json entry(const ProcessValues& values, pid_t pid, std::time_t startedAt);

// Writes this server's registry file (0600) and says so on the console; a failure is told there
// and the server goes on unfound. True when the file was written.
bool publishRegistry(const ProcessValues& values, Output& output);

// The process id an entry's member names, when it is an integer a process can have (2 up to
// 2^31 - 1); kill(0) and kill(-1) would otherwise "succeed" for a corrupt entry.
std::optional<pid_t> processId(const nlohmann::json& object, const char* key);

// True when the entry names a live process of ours: its "pid" answers signal 0.
bool isLive(const nlohmann::json& object);

// The entries of the registry folder whose server is alive, in listing order; removes nothing.
std::vector<nlohmann::json> liveRegistry();

// Removes the registry files that cannot be read or whose server is gone, each with the inject
// socket its "inject" names, but only when that is a socket ~/.ambrel/inject-*.sock: a corrupt
// entry must not delete a user's file.
void pruneRegistry();

}  // namespace ChannelRegistry
