// The user's home folder as ferrule sees it: HOME when set, so tests and sandboxes never reach
// the real one.
#pragma once

#include <string>

namespace HomeFolder {

// HOME when set and not empty, else the home folder of the user's account entry.
std::string path();

}  // namespace HomeFolder
