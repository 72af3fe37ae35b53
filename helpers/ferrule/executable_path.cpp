#include "ferrule/executable_path.h"

#include <cstdlib>
#include <memory>

namespace ExecutablePath {

std::string realBinaryPath() {
  // /proc/self/exe is the kernel's link to the executable; realpath resolves it and any link
  // further down the path.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath("/proc/self/exe", nullptr),
                                                       &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace ExecutablePath
