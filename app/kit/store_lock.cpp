#include "kit/store_lock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/debug_log.h"

StoreLock::StoreLock(const QString& storePath) {
  const QString path = lockPath(storePath);
  // O_NONBLOCK: a FIFO planted at the lock's path cannot hold the open; fstat then refuses it.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  struct stat st{};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    int rc;
    do rc = ::flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
      fd_ = fd;
      return;
    }
  }
  if (fd >= 0) ::close(fd);
  DebugLog::event(QStringLiteral("store_lock_unavailable"), {{QStringLiteral("file"), path}});
}

StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the flock
}

QString StoreLock::lockPath(const QString& storePath) { return storePath + QStringLiteral(".lock"); }
