// Installing pawlet as the agent's permission, question and stop hook.
//
// The command written into each entry is the absolute path of the running pawlet, shell-quoted
// (the agent runs hook commands through a shell) by ShellQuote::quote:
//   - the path unchanged when every byte of it is a letter (A-Z, a-z), a digit or one of
//     @ % + = : , . / - _            e.g.  /usr/lib/ambrel/pawlet
//   - otherwise the path between single quotes, each single quote in it written as '\''
//                                    e.g.  '/home/ana/My Apps/pawlet'
// A checker of the installed entries compares a "command" with exactly this form of the helper's
// path. The entries look like, under "hooks" of <base>/.claude/settings.json:
//   "PermissionRequest": [{"matcher": ".*", "hooks": [{"type": "command", "command": <form>,
//                          "timeout": 600, "statusMessage": "Aguardando gesto (ambrel)..."}]}]
//   "PreToolUse": the same with the matcher "AskUserQuestion"; "Stop": the same with ".*".
// The status message is the line the agent's terminal shows while pawlet waits, in the helpers'
// language ("Waiting for a gesture (ambrel)..." in English).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace Installer {

struct Result {
  int status = 0;      // 0 when the settings file was written, else 1
  std::string output;  // "Instalado em: <path>\n" (or its English form) on success
  std::string error;   // why it failed
};

// The absolute path of the running program: argv[0] when absolute, else the current folder
// joined with it; a bare name (found through PATH) is the executable the system ran.
std::string commandPath(const std::string& argv0);

// One matcher group holding one hook object that runs `command`.
nlohmann::json entry(const std::string& matcher, const std::string& command);

// Whether a hook command is a pawlet path: one shell word naming an absolute path whose last
// component is "pawlet" (this copy or any other, such as a moved or older one).
bool isPawletCommand(const std::string& command);

// Merges the three entries into the settings object: in each of the three events, hook objects
// whose command is a pawlet path are removed (and their group when it is left empty), then the
// new group is appended; every other event, group and member stays. False with the reason when
// "hooks" or one of the three events has a shape that cannot be merged without loss.
bool merge(nlohmann::json& settings, const std::string& command, std::string* error);

// Installs into <base>/.claude/settings.json with `command` (already absolute). The file is
// replaced only while it is still the version the merge read: a change made meanwhile (the agent
// keeps this file too) is read and merged again, up to a bound; past it nothing is changed.
Result install(const std::string& base, const std::string& command);

// Removes pawlet's hook objects (any pawlet path, as merge does) from the three events, a group
// they leave empty, an event they leave empty and "hooks" when they leave it empty; every other
// event, group, hook and member stays. Returns how many hook objects went.
size_t removeEntries(nlohmann::json& settings);

// Uninstalls from <base>/.claude/settings.json, the reverse of install with the same care for a
// file the agent writes meanwhile. A missing file, or one that holds no pawlet hook, is left as
// it is (status 0); a file that cannot be read as a JSON object is refused (status 1).
Result uninstall(const std::string& base);

}  // namespace Installer
