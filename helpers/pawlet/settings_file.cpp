#include "settings_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix_io.h"

namespace SettingsFile {
namespace {

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a write must replace: the target of a symbolic link, else the path itself.
std::string resolvedTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char buffer[PATH_MAX];
  if (!::realpath(path.c_str(), buffer)) return path;  // a dangling link is replaced
  return buffer;
}

mode_t modeForNewFile() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string failure(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + PosixIo::errorText(error);
}

}  // namespace

Loaded load(const std::string& path) {
  Loaded loaded;
  const PosixIo::FileContents file = PosixIo::readFile(path);
  if (file.state == PosixIo::FileState::missing) {
    loaded.ok = true;
    return loaded;
  }
  loaded.existed = true;
  if (file.state == PosixIo::FileState::unreadable) {
    loaded.error = failure("não foi possível ler", path, file.error);
    return loaded;
  }
  nlohmann::json parsed = nlohmann::json::parse(file.bytes, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    loaded.error = path + " não é um objeto JSON";
    return loaded;
  }
  loaded.ok = true;
  loaded.object = std::move(parsed);
  return loaded;
}

std::string encode(const nlohmann::json& object) {
  try {
    return object.dump(2) + "\n";
  } catch (const nlohmann::json::exception&) {
    return {};
  }
}

bool write(const std::string& path, const std::string& bytes, std::string* error) {
  const std::string target = resolvedTarget(path);
  struct stat st {};
  const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : modeForNewFile();
  std::string temporary = folderOf(target) + "/." + nameOf(target) + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = failure("não foi possível gravar", target, errno);
    return false;
  }
  bool ok = ::fchmod(fd, mode) == 0 && PosixIo::writeAll(fd, bytes) && ::fsync(fd) == 0;
  int savedError = errno;
  if (::close(fd) != 0 && ok) ok = false, savedError = errno;
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false, savedError = errno;
  if (!ok) {
    ::unlink(temporary.c_str());
    if (error) *error = failure("não foi possível gravar", target, savedError);
  }
  return ok;
}

}  // namespace SettingsFile
