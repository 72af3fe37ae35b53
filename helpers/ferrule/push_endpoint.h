// The loopback push endpoint of a channel-mode server: a TCP listener on 127.0.0.1 whose
// connections each carry one HTTP request (HTTPConn), served one thread per connection.
#pragma once

#include <chrono>
#include <cstdint>

#include "ferrule/conn_registry.h"

class Output;
struct ProcessValues;

class PushEndpoint {
 public:
  // More connections than this at once: the new ones are closed unanswered.
  static constexpr size_t kMaxConnections = 32;
  // A connection that has not completed its request in this time is closed unanswered.
  static constexpr std::chrono::seconds kRequestTimeout{10};

  PushEndpoint(ProcessValues& values, Output& output);

  // Listens on 127.0.0.1 at `port` (any free port for 0); false with errno set on failure.
  bool open(uint16_t port);
  // The port the listener got, from getsockname.
  uint16_t port() const { return port_; }

  // Accepts connections for good, each on a thread of its own. Returns only on an accept error it
  // cannot go past, with that errno.
  int acceptLoop();

 private:
  void serve(int fd);
  void answer(int fd, class HTTPConn& conn);

  ProcessValues& values_;
  Output& output_;
  ConnRegistry registry_{kMaxConnections};
  int listener_ = -1;
  uint16_t port_ = 0;
};
