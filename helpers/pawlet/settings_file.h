// Reading and rewriting the agent's JSON settings files without ever losing their content.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace SettingsFile {

struct Loaded {
  bool ok = false;         // a JSON object was read, or the file is missing (an empty object)
  bool existed = false;
  nlohmann::json object = nlohmann::json::object();
  std::string error;       // why the file cannot be used, when not ok
};

// A missing file is an empty object. A file that exists but cannot be read, does not parse or is
// not a JSON object is refused with the reason, so that its content is never replaced.
Loaded load(const std::string& path);

// Pretty-printed JSON, keys of every object sorted, ending in a newline; empty when the object
// cannot be encoded.
std::string encode(const nlohmann::json& object);

// Replaces the file whole: a temporary file in the same folder, given the old file's mode (or
// 0666 less the umask for a new file) before the first byte, then renamed over the old one. A
// symbolic link is followed so that the link stays. False with the reason on failure; the old
// file is then untouched.
bool write(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace SettingsFile
