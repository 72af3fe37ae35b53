// A pipe whose read end a PtyReader reads as it reads a terminal's master side (non-blocking).
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace testenv {

struct ReaderPipe {
  int read = -1;
  int write = -1;
  ReaderPipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~ReaderPipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  ReaderPipe(const ReaderPipe&) = delete;
  ReaderPipe& operator=(const ReaderPipe&) = delete;
};

}  // namespace testenv
