// Where the running ferrule executable really is.
#pragma once

#include <string>

namespace ExecutablePath {

// The absolute path of the running executable with every symbolic link resolved, so that a run
// through the ambrel-claude link still names the helper beside the app. Empty if unknown.
std::string realBinaryPath();

}  // namespace ExecutablePath
