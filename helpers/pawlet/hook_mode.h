// What pawlet does as the agent's hook: read one hook event, decide or ask the app, and give the
// agent its decision object (or nothing, so that the agent asks in its own terminal).
#pragma once

#include <string>

#include "config.h"

namespace HookMode {

// Handles one hook event given as the bytes of standard input; the decision object to print, or
// nothing. The exit status is always 0.
std::string handleHook(const Config& config, const std::string& input);

}  // namespace HookMode
