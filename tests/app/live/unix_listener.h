// A real listening Unix-domain socket for tests: accepts connections on its own thread and either
// reads each to its end, closes it at once, or holds it open without reading.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

class UnixListener {
 public:
  enum class Mode { read, closeAtOnce, neverRead };

  explicit UnixListener(const QString& path, Mode mode = Mode::read);
  ~UnixListener();
  UnixListener(const UnixListener&) = delete;
  UnixListener& operator=(const UnixListener&) = delete;

  bool listening() const { return fd_ >= 0; }
  QString path() const { return path_; }
  // Everything each finished connection carried, in order.
  QList<QByteArray> received() const;
  int accepted() const { return accepted_.load(); }

 private:
  void run();

  QString path_;
  Mode mode_;
  int fd_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::thread thread_;
  mutable std::mutex mutex_;
  QList<QByteArray> received_;
  QList<int> held_;
  std::atomic<int> accepted_{0};
};
