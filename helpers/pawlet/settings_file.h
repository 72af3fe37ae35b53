// Reading and rewriting the agent's JSON settings files without ever losing their content.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "posix_io.h"

namespace SettingsFile {

struct Loaded {
  bool ok = false;         // a JSON object was read, or the file is missing (an empty object)
  bool existed = false;
  nlohmann::json object = nlohmann::json::object();
  std::string error;       // why the file cannot be used, when not ok
  std::string bytes;       // the version read, with its stamp: what replace() expects to find
  PosixIo::FileStamp stamp;
};

// A missing file is an empty object. A file that exists but cannot be read, does not parse or is
// not a JSON object is refused with the reason, so that its content is never replaced.
Loaded load(const std::string& path);

// Pretty-printed JSON, keys of every object sorted, ending in a newline; empty when the object
// cannot be encoded.
std::string encode(const nlohmann::json& object);

enum class Replacement { replaced, changed, failed };

// Replaces the file whole with `bytes`, but only while it is still the version `read` loaded (the
// same stamp and bytes, or still missing): the agent rewrites this file on its own, and a
// replacement built from an older version would drop what it wrote. The new bytes go to a
// temporary file in the same folder, given the old file's mode (or 0666 less the umask for a new
// file) before the first byte. The file is compared with `read` first; then the two are swapped
// in one step (renameat2 RENAME_EXCHANGE) and the version that was displaced is compared again,
// so that a writer that renamed its file in between is seen too: its version is swapped back and
// the answer is `changed`, the file then holding what that writer wrote. A file that was missing
// is only created where none appeared meanwhile. Once in place the new bytes are flushed to disk
// before the old version is removed. Where the file system cannot swap, the file is compared just
// before a plain rename. A symbolic link is followed so that the link stays. `failed` with the
// reason when it cannot write; the old file is then untouched (unless flushing the new one failed).
Replacement replace(const std::string& path, const std::string& bytes, const Loaded& read, std::string* error);

}  // namespace SettingsFile
