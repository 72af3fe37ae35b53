#include "vault/sync/vault_sync_directory.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kit/paths.h"

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

VaultSyncFolderFailure syncRefusal(const char* what) {
  return {VaultSyncFolderFailure::Kind::ioFailed, QString::fromLatin1(what)};
}

// Opens `name` in `at` as a folder of ours: absent stays -1 (unless made), a link or a file there fails.
std::variant<int, VaultSyncFolderFailure> openSyncFolderAt(int at, const QByteArray& name, bool create) {
  if (create && ::mkdirat(at, name.constData(), 0700) != 0 && errno != EEXIST)
    return VaultSyncDirectory::failureOf(errno);
  const int fd = ::openat(at, name.constData(), kFolderFlags);
  if (fd >= 0) return fd;
  if (errno == ENOENT && !create) return -1;
  if (errno == ELOOP || errno == ENOTDIR) return syncRefusal("a link or a file where a folder of the sync folder should be");
  return VaultSyncDirectory::failureOf(errno);
}

void closeSyncFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

QByteArray syncTemporaryName(const QByteArray& name) {
  unsigned char random[6];
  if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
    for (unsigned char& byte : random) byte = static_cast<unsigned char>(std::rand());
  return '.' + name + ".tmp-" + QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex();
}

bool writeSyncBytes(int fd, const QByteArray& bytes) {
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += n;
  }
  return true;
}

}  // namespace

VaultSyncDirectory::Failure VaultSyncDirectory::failureOf(int error) {
  const QString text = QString::fromLocal8Bit(std::strerror(error));
  const bool denied = error == EACCES || error == EPERM || error == EROFS;
  return {denied ? Failure::Kind::denied : Failure::Kind::ioFailed, text};
}

std::variant<VaultSyncDirectory, VaultSyncDirectory::Failure> VaultSyncDirectory::open(const QString& root, bool create) {
  const QFileInfo info(root);
  const QString chosen = info.absolutePath();
  if (create && !Paths::makePrivateDirectory(chosen)) return failureOf(errno != 0 ? errno : ENOTDIR);
  VaultSyncDirectory directory;
  // The chosen folder is the user's: a link there is followed as they named it.
  directory.parent_ = ::open(QFile::encodeName(chosen).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory.parent_ < 0) {
    if (errno == ENOENT && !create) return directory;
    return failureOf(errno);
  }
  directory.rootName_ = QFile::encodeName(info.fileName());
  auto rootFd = openSyncFolderAt(directory.parent_, directory.rootName_, create);
  if (const auto* failure = std::get_if<Failure>(&rootFd)) return *failure;
  directory.root_ = std::get<int>(rootFd);
  if (directory.root_ < 0) return directory;
  auto vaultsFd = openSyncFolderAt(directory.root_, QByteArrayLiteral("vaults"), create);
  if (const auto* failure = std::get_if<Failure>(&vaultsFd)) return *failure;
  directory.vaults_ = std::get<int>(vaultsFd);
  return directory;
}

VaultSyncDirectory::VaultSyncDirectory(VaultSyncDirectory&& other) noexcept { *this = std::move(other); }

VaultSyncDirectory& VaultSyncDirectory::operator=(VaultSyncDirectory&& other) noexcept {
  if (this == &other) return *this;
  closeSyncFd(parent_);
  closeSyncFd(root_);
  closeSyncFd(vaults_);
  parent_ = std::exchange(other.parent_, -1);
  root_ = std::exchange(other.root_, -1);
  vaults_ = std::exchange(other.vaults_, -1);
  rootName_ = std::move(other.rootName_);
  return *this;
}

VaultSyncDirectory::~VaultSyncDirectory() {
  closeSyncFd(vaults_);
  closeSyncFd(root_);
  closeSyncFd(parent_);
}

bool VaultSyncDirectory::exists(Where where, const QString& name) const {
  struct stat st{};
  return has(where) && ::fstatat(fd(where), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

VaultSyncDirectory::Read VaultSyncDirectory::read(Where where, const QString& name, qint64 maxBytes) const {
  if (!has(where)) return {};
  const QByteArray encoded = QFile::encodeName(name);
  struct stat before{};
  if (::fstatat(fd(where), encoded.constData(), &before, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Read{} : Read{Read::State::refused, {}, failureOf(errno)};
  // A FIFO, socket, device or link is refused from its entry alone: opening one could block or
  // reach outside the folder.
  if (!S_ISREG(before.st_mode)) return {Read::State::refused, {}, syncRefusal("not a regular file")};
  if (before.st_size > maxBytes) return {Read::State::refused, {}, syncRefusal("file too large")};
  const int file = ::openat(fd(where), encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return {Read::State::refused, {}, failureOf(errno)};
  struct stat opened{};
  Read result{Read::State::refused, {}, syncRefusal("the file changed while it was opened")};
  if (::fstat(file, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_ino == before.st_ino &&
      opened.st_dev == before.st_dev && opened.st_size <= maxBytes) {
    QByteArray bytes(qsizetype(opened.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
      char probe;
      // The file may have grown since fstat: one byte beyond the size means over the cap or changed.
      char* into = done < bytes.size() ? bytes.data() + done : &probe;
      const size_t want = done < bytes.size() ? size_t(bytes.size() - done) : 1;
      const ssize_t n = ::read(file, into, want);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = {Read::State::refused, {}, failureOf(errno)};
        break;
      }
      if (n == 0) {
        bytes.truncate(done);
        result = {Read::State::read, std::move(bytes), {}};
        break;
      }
      if (into == &probe) break;  // grew while being read: refused
      done += n;
    }
  }
  ::close(file);
  return result;
}

std::optional<VaultSyncDirectory::Failure> VaultSyncDirectory::write(Where where, const QString& name,
                                                                     const QByteArray& bytes) const {
  if (!has(where)) return failureOf(ENOENT);
  const QByteArray target = QFile::encodeName(name);
  const QByteArray temp = syncTemporaryName(target);
  const int dir = fd(where);
  const int file = ::openat(dir, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) return failureOf(errno);
  const auto fail = [&](int error) {
    ::unlinkat(dir, temp.constData(), 0);
    return failureOf(error);
  };
  // The mode is set before the first byte: a sealed vault is never readable by others.
  if (::fchmod(file, 0600) != 0 || !writeSyncBytes(file, bytes) || ::fsync(file) != 0) {
    const int error = errno != 0 ? errno : EIO;
    ::close(file);
    return fail(error);
  }
  if (::close(file) != 0) return fail(errno);
  // renameat replaces the entry itself: a link at the name is replaced, never followed.
  if (::renameat(dir, temp.constData(), dir, target.constData()) != 0) return fail(errno);
  ::fsync(dir);
  return std::nullopt;
}

std::optional<VaultSyncDirectory::Failure> VaultSyncDirectory::remove(Where where, const QString& name) const {
  if (!has(where)) return std::nullopt;
  if (::unlinkat(fd(where), QFile::encodeName(name).constData(), 0) != 0 && errno != ENOENT) return failureOf(errno);
  return std::nullopt;
}

std::variant<QStringList, VaultSyncDirectory::Failure> VaultSyncDirectory::names(Where where) const {
  if (!has(where)) return QStringList{};
  const int copy = ::dup(fd(where));
  if (copy < 0) return failureOf(errno);
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    const int error = errno;
    ::close(copy);
    return failureOf(error);
  }
  ::rewinddir(dir);
  QStringList names;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names << QFile::decodeName(entry->d_name);
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) return failureOf(error);
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<VaultSyncDirectory::Failure> VaultSyncDirectory::removeFolderIfEmpty(Where where) {
  if (!has(where)) return std::nullopt;
  const int at = where == Where::vaults ? root_ : parent_;
  const QByteArray name = where == Where::vaults ? QByteArrayLiteral("vaults") : rootName_;
  if (where == Where::root && vaults_ >= 0) return std::nullopt;  // vaults/ is still there
  if (::unlinkat(at, name.constData(), AT_REMOVEDIR) != 0) {
    if (errno == ENOTEMPTY || errno == EEXIST) return std::nullopt;
    if (errno != ENOENT) return failureOf(errno);
  }
  closeSyncFd(where == Where::vaults ? vaults_ : root_);
  return std::nullopt;
}
