// The line protocol of the desktop test clients: commands arrive on standard input one a line,
// and the client reports on standard output one line at a time, flushed at once.
#pragma once

#include <QByteArray>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>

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

// Reads the client's status lines every `intervalMs` and says each line that the previous reading
// did not have, so the test sees every change once.
class ChangedLines {
 public:
  ChangedLines(std::function<QStringList()> read, int intervalMs) : read_(std::move(read)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { sayNew(); });
    poll_.start(intervalMs);
  }

 private:
  void sayNew() {
    const QStringList now = read_();
    for (const QString& line : now)
      if (!last_.contains(line)) say(line);
    last_ = now;
  }

  std::function<QStringList()> read_;
  QTimer poll_;
  QStringList last_;
};

}  // namespace stdinclient
