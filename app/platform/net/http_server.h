// A small HTTP/1.1 server with WebSocket feeds, on Boost.Asio and Beast. One io_context on one
// worker thread accepts, parses (Beast's request parser) and runs every WebSocket; handlers are
// called there and answer through callbacks that any thread may call, so the network thread
// never waits for another thread. It listens on exactly the address it is given. Every answer
// carries "Referrer-Policy: no-referrer", "X-Frame-Options: DENY", "X-Content-Type-Options:
// nosniff" and no server name, "Cache-Control: no-store" unless the answer names its own, and the
// answer's own fields.
// Open connections are capped in all and per peer, a silent one is closed after a short
// deadline, and a failing accept backs off instead of spinning (see Settings). With a trust rule,
// a connection that has carried no trusted request is kept for its one answer only, which it has
// a short deadline to take, and at a cap such a connection is closed to make room for a newcomer
// (see Handlers::trusted and ConnectionRoom).
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/net/http_exchange.h"

class HttpServer {
 public:
  // Builds the response; runs on the network thread.
  using Make = std::function<HttpResponse()>;
  // Answers the request once; any thread.
  using Reply = std::function<void(Make)>;
  // Builds the next text message on the network thread; none closes the feed.
  using Message = std::function<std::optional<QByteArray>()>;
  using Deliver = std::function<void(Message)>;

  // A WebSocket that sends what `next` delivers, waits `pushInterval` after each send and asks
  // again; what the peer sends is read and dropped. `ended` runs once on the network thread when
  // the connection ends while the server runs (not when stop() cuts it).
  struct Feed {
    std::function<void(Deliver)> next;
    std::function<void()> ended;
  };
  struct Upgrade {
    int refusal = 0;  // a status answered instead of the upgrade; 0 accepts
    Feed feed;
  };
  struct Handlers {
    std::function<void(const HttpRequest&, Reply)> request;  // every request that is not an upgrade
    std::function<Upgrade(const HttpRequest&)> upgrade;     // absent: upgrades answer 404
    // Whether a request shows that its connection is a known client's (the phone server's: it
    // carries the pairing token); once one has, the connection stays trusted. Absent: every
    // connection is. An untrusted connection is answered with "Connection: close" within
    // Settings::strangerAnswerTimeout. A newcomer at a cap closes the oldest untrusted connection
    // that waits for a request (its own peer's at that peer's cap); when there is none, it is
    // taken past the cap to read its request, and a trusted request closes the oldest untrusted
    // connection whatever it is doing. So strangers never hold the places of known clients.
    std::function<bool(const HttpRequest&)> trusted;
  };
  struct Settings {
    std::size_t bodyLimit = 2'097'152;
    std::size_t frameLimit = 16'384;
    std::chrono::milliseconds pushInterval{2000};
    std::chrono::seconds idleTimeout{60};  // a ping after half of it
    std::chrono::seconds handshakeTimeout{15};
    // A connection that has not sent a whole request this long after it opened, or after its
    // last answer, is closed.
    std::chrono::seconds requestTimeout{10};
    // An answer on a connection that has carried no trusted request must be sent within this, so
    // a stranger that does not read it gives its place back soon; a trusted one has idleTimeout.
    std::chrono::seconds strangerAnswerTimeout{10};
    int backlog = 256;
    // Connections held open at once, in all and per peer address; one past a cap is closed as
    // soon as it is accepted, unless maxPastCap takes it.
    int maxConnections = 48;
    int maxPerPeer = 8;
    // With a trust rule, a newcomer that finds a cap reached and no connection to close for it is
    // still taken, up to this many at once (at that count the oldest of them is closed for the
    // next), and has pastCapRequestTimeout to send its request. A trusted request then takes the
    // place of the oldest untrusted connection; any other is closed unanswered unless a place has
    // come free meanwhile.
    int maxPastCap = 8;
    std::chrono::seconds pastCapRequestTimeout{5};
    // Descriptors left free for the rest of the process: a connection accepted with fewer free
    // below the process's limit is closed at once, so the app's other sockets can still open.
    int descriptorReserve = 64;
    // A failed accept waits before the next, from the first pause doubling up to the last.
    std::chrono::milliseconds acceptPauseFirst{5};
    std::chrono::milliseconds acceptPauseLast{1000};
  };

  explicit HttpServer(Handlers handlers);
  HttpServer(Handlers handlers, Settings settings);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds `address` (IPv4 or IPv6 text, no dual stack) and `port` (0: any) with address reuse and
  // starts the network thread. False, with `error` set, when it cannot; call once.
  bool listen(const QString& address, quint16 port, QString* error = nullptr);
  quint16 port() const { return port_; }
  // Connections holding a place now (HTTP and WebSocket; not those taken past a cap to read their
  // request); any thread.
  int openConnections() const;
  // The pause before the next accept after failed ones; zero while accepts succeed. Any thread.
  std::chrono::milliseconds acceptPause() const;
  bool listening() const { return thread_ != nullptr; }
  // Closes the listener and every connection, stops the thread and joins it. Replies given
  // later are dropped.
  void stop();

  struct Core;

 private:
  Handlers handlers_;
  Settings settings_;
  std::shared_ptr<Core> core_;
  std::unique_ptr<std::thread> thread_;
  quint16 port_ = 0;
};
