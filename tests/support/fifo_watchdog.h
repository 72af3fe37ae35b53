// Runs work on the calling thread that must not block on a FIFO planted at a store's path. Should
// it block, a watchdog opens the FIFO's other end after a generous deadline (and again until the
// work returns), which releases the open and the read, so the hang fails the test instead of
// stopping the run.
#pragma once

#include <QFile>
#include <QString>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <unistd.h>

namespace testenv {

// True when `work` returned before the watchdog had to release the FIFO.
template <typename Work>
bool finishesPastFifo(const QString& fifo, Work&& work) {
  std::promise<void> finished;
  auto watchdog = std::async(std::launch::async, [&fifo, done = finished.get_future()] {
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return false;
    // Released again for as long as it takes: work that blocks once may open the FIFO again.
    do {
      const int other = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
      if (other >= 0) ::close(other);
    } while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
    return true;
  });
  work();
  finished.set_value();
  return !watchdog.get();
}

}  // namespace testenv
