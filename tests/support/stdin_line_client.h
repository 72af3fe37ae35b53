// The line protocol of the desktop test clients: commands arrive on standard input one a line,
// and the client reports on standard output one line at a time, flushed at once.
#pragma once

#include <QByteArray>
#include <QSocketNotifier>
#include <QString>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace stdinclient {

inline void say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// Calls `onInput` for every read that brought bytes, then `onLine` for each whole line; stops at
// the end of the input.
class StdinLines {
 public:
  StdinLines(std::function<void(const QString&)> onLine, std::function<void()> onInput = {})
      : notifier_(STDIN_FILENO, QSocketNotifier::Read), onLine_(std::move(onLine)), onInput_(std::move(onInput)) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { readSome(); });
  }

 private:
  void readSome() {
    char chunk[512];
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got <= 0) {
      notifier_.setEnabled(false);
      return;
    }
    if (onInput_) onInput_();
    pending_.append(chunk, got);
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
      const QString line = QString::fromUtf8(pending_.left(end));
      pending_.remove(0, end + 1);
      onLine_(line);
    }
  }

  QSocketNotifier notifier_;
  QByteArray pending_;
  std::function<void(const QString&)> onLine_;
  std::function<void()> onInput_;
};

}  // namespace stdinclient
