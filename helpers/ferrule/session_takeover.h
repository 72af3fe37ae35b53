// `ambrel-claude --take`: ends the channel sessions already running in the folder, but only the
// processes that prove to be what their registry entry says. A registry file is plain data any
// local program may have left, and a pid may have been reused: a stranger must not be signalled.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>

namespace SessionTakeover {

// Sends SIGTERM to the entry's launcher ("launcherPid", when it names one) and then to its server
// ("pid"), through pidfds, when all of this holds: the server's environment carries ZB_INSTANCE
// equal to the entry's "instance" (a server started without ZB_INSTANCE must run our executable
// instead), and the launcher is an ancestor of the server. Otherwise nothing is signalled.
// True when the signals were sent.
bool endSession(const nlohmann::json& entry);

// What /proc says of a process, for the checks above.
enum class InstanceMark { Matches, Differs, Absent, Unreadable };
InstanceMark instanceMark(pid_t pid, const std::string& instance);
bool runsOurExecutable(pid_t pid);
bool isAncestor(pid_t ancestor, pid_t pid);

}  // namespace SessionTakeover
