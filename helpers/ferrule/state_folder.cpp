#include "ferrule/state_folder.h"

#include <sys/stat.h>

#include "ferrule/home_folder.h"

namespace StateFolder {

void makeFolders(const std::string& path, unsigned mode) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), static_cast<mode_t>(mode));
  ::mkdir(path.c_str(), static_cast<mode_t>(mode));
}

std::string stateDir() {
  const std::string dir = HomeFolder::path() + "/.ambrel";
  makeFolders(dir);
  return dir;
}

std::string registryDir() {
  const std::string dir = stateDir() + "/sessions";
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

std::string mcpDir() {
  const std::string dir = stateDir() + "/mcp";
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

std::string tokenPath() { return stateDir() + "/channel.token"; }

}  // namespace StateFolder
