// The loopback push endpoint of a channel-mode server: a TCP listener on 127.0.0.1 whose
// connections each carry one HTTP request (HTTPConn), served one thread per connection. Every
// local account reaches the port: a connection from another uid is closed as soon as it is
// accepted, and only a connection that has shown the channel's token holds one of the slots.
#pragma once

#include <chrono>
#include <cstdint>

#include "ferrule/conn_registry.h"

class Output;
struct ProcessValues;

class PushEndpoint {
 public:
  // Connections that sent the channel's token, served at once; past this, closed unanswered.
  static constexpr size_t kMaxConnections = 32;
  // Connections still sending their header block; past this, new ones are closed unanswered.
  static constexpr size_t kMaxWaiting = 32;
  // A connection that has not completed its request in this time is closed unanswered.
  static constexpr std::chrono::seconds kRequestTimeout{10};
  // When the kernel cannot name the peer's uid, its header block must be in within this time.
  static constexpr std::chrono::seconds kUnknownPeerHeaderTimeout{1};

  PushEndpoint(ProcessValues& values, Output& output);

  // Listens on 127.0.0.1 at `port` (any free port for 0); false with errno set on failure.
  bool open(uint16_t port);
  // The port the listener got, from getsockname.
  uint16_t port() const { return port_; }

  // Accepts connections for good, each on a thread of its own. Returns only on an accept error it
  // cannot go past, with that errno.
  int acceptLoop();

 private:
  void serve(int fd, bool peerKnown);
  bool receiveRequest(int fd, bool peerKnown, class HTTPConn& conn);
  void answer(int fd, class HTTPConn& conn);
  void release(int fd);

  ProcessValues& values_;
  Output& output_;
  ConnRegistry registry_{kMaxConnections};
  ConnRegistry waiting_{kMaxWaiting};
  int listener_ = -1;
  uint16_t port_ = 0;
};
