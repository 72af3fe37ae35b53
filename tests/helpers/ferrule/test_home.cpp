#include "test_home.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <fstream>
#include <sstream>

#include "support/test_env.h"

namespace TestHome {

std::string fresh() {
  std::string pattern = testenv::home().toStdString() + "/home-XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

int modeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

std::string read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void makeSocketFile(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
  ::close(fd);
}

Scoped::Scoped(const std::string& home) : previous_(::getenv("HOME") ? ::getenv("HOME") : "") {
  ::setenv("HOME", home.c_str(), 1);
}

Scoped::~Scoped() { ::setenv("HOME", previous_.c_str(), 1); }

}  // namespace TestHome
