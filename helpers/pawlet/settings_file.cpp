#include "settings_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "language/helper_language.h"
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

// Whether the file is still the version `read` loaded.
bool sameVersion(const PosixIo::FileContents& now, const Loaded& read) {
  if (!read.existed) return now.state == PosixIo::FileState::missing;
  return now.state == PosixIo::FileState::read && now.stamp == read.stamp && now.bytes == read.bytes;
}

// The errors of renameat2 on a file system (or kernel) that cannot swap or refuse to replace.
bool cannotSwapHere(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// The new bytes beside the target under a name of their own, until they are put in place. Its
// name is removed when it goes, whatever it then holds: nothing, the new bytes that were not
// used, or the old version they displaced.
class PendingFile {
 public:
  ~PendingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  bool write(const std::string& target, const std::string& bytes, mode_t mode) {
    path_ = folderOf(target) + "/." + nameOf(target) + ".XXXXXX";
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    if (fd_ < 0) {
      error = errno;
      path_.clear();
      return false;
    }
    if (::fchmod(fd_, mode) == 0 && PosixIo::writeAll(fd_, bytes)) return true;
    error = errno;
    return false;
  }
  // The new bytes on disk, wherever their file now is.
  bool flush() {
    if (fd_ < 0) return true;
    const bool ok = ::fsync(fd_) == 0 && ::close(fd_) == 0;
    if (!ok) error = errno;
    fd_ = -1;
    return ok;
  }
  // Its name no longer names anything of ours (the bytes were renamed to the target).
  void forget() { path_.clear(); }
  const std::string& path() const { return path_; }
  int error = 0;

 private:
  std::string path_;
  int fd_ = -1;
};

enum class SwapStep { replaced, changed, failed, unsupported };

// The new bytes swapped in where the file is still the version read; a version that changed in
// the meantime is swapped back.
SwapStep swapIn(PendingFile& temporary, const std::string& target, const Loaded& read) {
  if (!read.existed) {
    if (::renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      temporary.forget();
      return SwapStep::replaced;
    }
    temporary.error = errno;
    if (errno != EEXIST) return cannotSwapHere(errno) ? SwapStep::unsupported : SwapStep::failed;
    // Something is at the name yet reads as missing: a link to nothing, which is replaced.
    return PosixIo::readFile(target).state == PosixIo::FileState::missing ? SwapStep::unsupported : SwapStep::changed;
  }
  if (::renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    temporary.error = errno;
    return errno == ENOENT ? SwapStep::changed : cannotSwapHere(errno) ? SwapStep::unsupported : SwapStep::failed;
  }
  // The temporary name now holds the version this displaced.
  if (sameVersion(PosixIo::readFile(temporary.path()), read)) return SwapStep::replaced;
  ::renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
  return SwapStep::changed;
}

// Where nothing can be swapped: flushed, compared once more and renamed over the file.
SwapStep renameIn(PendingFile& temporary, const std::string& target, const Loaded& read) {
  if (!temporary.flush()) return SwapStep::failed;
  if (!sameVersion(PosixIo::readFile(target), read)) return SwapStep::changed;
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
    temporary.error = errno;
    return SwapStep::failed;
  }
  temporary.forget();
  return SwapStep::replaced;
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
    loaded.error = failure(HelperLanguage::say({"não foi possível ler", "cannot read"}), path, file.error);
    return loaded;
  }
  nlohmann::json parsed = nlohmann::json::parse(file.bytes, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    loaded.error = path + HelperLanguage::say({" não é um objeto JSON", " is not a JSON object"});
    return loaded;
  }
  loaded.ok = true;
  loaded.object = std::move(parsed);
  loaded.bytes = file.bytes;
  loaded.stamp = file.stamp;
  return loaded;
}

std::string encode(const nlohmann::json& object) {
  try {
    return object.dump(2) + "\n";
  } catch (const nlohmann::json::exception&) {
    return {};
  }
}

Replacement replace(const std::string& path, const std::string& bytes, const Loaded& read, std::string* error) {
  const std::string target = resolvedTarget(path);
  struct stat st {};
  const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : modeForNewFile();
  PendingFile temporary;
  if (!temporary.write(target, bytes, mode)) {
    if (error) *error = failure(HelperLanguage::say({"não foi possível gravar", "cannot write"}), target, temporary.error);
    return Replacement::failed;
  }
  if (!sameVersion(PosixIo::readFile(target), read)) return Replacement::changed;
  SwapStep step = swapIn(temporary, target, read);
  if (step == SwapStep::unsupported) step = renameIn(temporary, target, read);
  if (step == SwapStep::changed) return Replacement::changed;
  if (step == SwapStep::failed || !temporary.flush()) {
    if (error) *error = failure(HelperLanguage::say({"não foi possível gravar", "cannot write"}), target, temporary.error);
    return Replacement::failed;
  }
  return Replacement::replaced;
}

}  // namespace SettingsFile
