// The agent permission modes the radial menu can set, in the order the agent's mode-cycle key
// (Shift+Tab, ESC [ Z) steps through them after "/plan" has entered plan mode. Each mode's word is
// what the toast shows and the speaker says. Plain values; any thread.
#pragma once

#include <QString>

enum class PermissionMode { plan, auto_, manual, acceptEdits };

namespace PermissionModes {

// "plan", "auto", "manual", "accept edits".
QString rawValue(PermissionMode mode);
// How many mode-cycle presses follow "/plan" to reach `mode`: its place in the cycle.
int cyclePresses(PermissionMode mode);

}  // namespace PermissionModes
