// Home folders for one test each, inside the test process's temporary HOME: the helpers' state
// folder starts empty whatever ran before in the same process.
#pragma once

#include <string>

namespace TestHome {

// A new empty folder (mode 0700) under testenv::home().
std::string fresh();

// Mode bits of a path (lstat), or -1 when nothing is there.
int modeOf(const std::string& path);

// The whole file, or empty when it cannot be read.
std::string read(const std::string& path);
void write(const std::string& path, const std::string& bytes);
// A Unix-domain socket file at `path`, as a listener leaves it (nothing listens on it).
void makeSocketFile(const std::string& path);

// Sets HOME for this process while it lives, so that in-process calls use that state folder.
class Scoped {
 public:
  explicit Scoped(const std::string& home);
  ~Scoped();
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

 private:
  std::string previous_;
};

}  // namespace TestHome
