// The fake agent's reading of its command line. See README.md.
#pragma once

#include <cstring>
#include <string>

namespace fake_claude_args {

// The value after `flag`, or empty.
inline std::string argument(int argc, char** argv, const char* flag) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], flag) == 0) return argv[i + 1];
  return {};
}

inline bool hasFlag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], flag) == 0) return true;
  return false;
}

}  // namespace fake_claude_args
