#include "kit/guarded_append.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace GuardedAppend {

int open(const QByteArray& path, int accessFlags) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a reader; fstat then refuses it.
  const int fd = ::open(path.constData(), accessFlags | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  // A regular file ignores O_NONBLOCK, but clearing it keeps later writes plainly blocking.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace GuardedAppend
