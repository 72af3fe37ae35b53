// What pawlet does as the agent's hook: read one hook event, decide or ask the app, and give the
// agent its decision object (or nothing, so that the agent asks in its own terminal).
#pragma once

#include <string>

#include "config.h"

namespace HookMode {

struct Result {
  std::string output;  // the decision object to print, or empty
  std::string error;   // a note for standard error (local rules that could not be saved)
};

// Handles one hook event given as the bytes of standard input. The exit status is always 0.
Result handleHook(const Config& config, const std::string& input);

}  // namespace HookMode
