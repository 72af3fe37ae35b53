#include "ferrule/screen_relay.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <thread>

#include "ferrule/fd_writer.h"
#include "ferrule/pty_proxy.h"

ScreenRelay::ScreenRelay(int master, int output, int notifyFd)
    : master_(master), output_(output), notifyFd_(notifyFd), lastOutput_(Clock::now().time_since_epoch().count()) {}

void ScreenRelay::start() { std::thread([this] { relay(); }).detach(); }

ScreenRelay::Clock::time_point ScreenRelay::lastOutput() const {
  return Clock::time_point(Clock::duration(lastOutput_.load(std::memory_order_acquire)));
}

void ScreenRelay::relay() {
  const auto buffer = std::make_unique<char[]>(PtyProxy::kRelayBytes);
  for (;;) {
    const ssize_t n = ::read(master_, buffer.get(), PtyProxy::kRelayBytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // A user's terminal that has gone away loses the output; the relay goes on for the agent.
    FdWriter::writeAll(output_, std::string_view(buffer.get(), static_cast<size_t>(n)));
    lastOutput_.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
  }
  closed_.store(true, std::memory_order_release);
  const unsigned char closedByte = 0;
  while (::write(notifyFd_, &closedByte, 1) < 0 && errno == EINTR) {
  }
}
