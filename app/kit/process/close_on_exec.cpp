#include "kit/process/close_on_exec.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <vector>

namespace CloseOnExec {

int aplicar() {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return 0;
  std::vector<int> fds;
  const int own = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd <= 2 || fd == own) continue;
    fds.push_back(static_cast<int>(fd));
  }
  closedir(dir);
  int marked = 0;
  for (int fd : fds) {
    struct stat st{};
    if (fstat(fd, &st) != 0) continue;
    const mode_t type = st.st_mode & S_IFMT;
    const bool eligible = type == S_IFREG || type == S_IFDIR || type == S_IFCHR ||
                          type == S_IFBLK || type == S_IFSOCK || type == S_IFLNK;
    // Anonymous inodes (eventfd, epoll, timerfd) report no type bits we accept here.
    if (!eligible) continue;
    const int flags = fcntl(fd, F_GETFD);
    if (flags < 0 || (flags & FD_CLOEXEC)) continue;
    if (fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == 0) ++marked;
  }
  return marked;
}

void fecharHerdadosNoFilho() {
  if (syscall(SYS_close_range, 3U, ~0U, 0U) == 0) return;
  // Kernels without close_range: close what the limit allows.
  const long max = sysconf(_SC_OPEN_MAX);
  for (long fd = 3; fd < (max > 0 ? max : 1024); ++fd) close(static_cast<int>(fd));
}

}  // namespace CloseOnExec
