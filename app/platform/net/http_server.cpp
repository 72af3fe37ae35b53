#include "platform/net/http_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <fcntl.h>
#include <sys/resource.h>

#include <atomic>
#include <list>
#include <mutex>

#include "platform/net/connection_quota.h"
#include "platform/net/connection_room.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

void closeOnExec(int fd) {
  const int flags = ::fcntl(fd, F_GETFD);
  if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

// A connection the server can cut at stop(), or to make room for a newcomer while it is not
// trusted (see ConnectionRoom).
struct Cuttable {
  virtual ~Cuttable() = default;
  virtual void cut() = 0;
  virtual bool trusted() const { return true; }
  virtual bool waitingForRequest() const { return false; }
  // Whether it was taken past a cap and still waits for its request, holding no place.
  virtual bool pastCap() const { return false; }
};

QByteArray toBytes(beast::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

}  // namespace

struct HttpServer::Core : std::enable_shared_from_this<HttpServer::Core> {
  Core(int maxConnections, int maxPerPeer) : quota(std::make_shared<ConnectionQuota>(maxConnections, maxPerPeer)) {}

  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  std::shared_ptr<ConnectionQuota> quota;
  asio::steady_timer acceptPause{io};  // network thread only, as is `pause`
  std::chrono::milliseconds pause{0};
  std::atomic<long long> pauseShown{0};  // `pause` in milliseconds, for any thread
  std::mutex lock;  // guards `stopped` and `live`
  bool stopped = false;
  std::list<std::weak_ptr<Cuttable>> live;
  // Connections that had not carried a trusted request when they took their place, oldest first,
  // with their peers; network thread only. Entries gone or trusted since are dropped as they are met.
  std::list<std::pair<QByteArray, std::weak_ptr<Cuttable>>> untrusted;
  // Connections taken past a cap, oldest first, with their peers; network thread only. Entries
  // gone or placed since are dropped as they are met.
  std::list<std::pair<QByteArray, std::weak_ptr<Cuttable>>> pastCap;

  // Runs `work` on the network thread unless the server stopped.
  bool post(std::function<void()> work) {
    std::lock_guard guard(lock);
    if (stopped) return false;
    asio::post(io, std::move(work));
    return true;
  }
  void enlist(const std::shared_ptr<Cuttable>& connection) {
    std::lock_guard guard(lock);
    live.remove_if([](const std::weak_ptr<Cuttable>& entry) { return entry.expired(); });
    live.push_back(connection);
  }
};

namespace {

using Core = HttpServer::Core;
using Ticket = std::unique_ptr<ConnectionQuota::Ticket>;

void addCommonHeaders(http::response<http::string_body>& response, const HttpResponse& answer) {
  response.set("Referrer-Policy", "no-referrer");
  // Nothing this server answers is to be shown inside another site's page, nor read as another
  // type than the one it names.
  response.set("X-Frame-Options", "DENY");
  response.set("X-Content-Type-Options", "nosniff");
  const QByteArray& cacheControl = answer.cacheControl;
  response.set(http::field::cache_control, cacheControl.isEmpty() ? std::string("no-store") : cacheControl.toStdString());
  for (const auto& [name, value] : answer.headers) response.set(name.toStdString(), value.toStdString());
}

// Closes the untrusted connection that ConnectionRoom chooses for a newcomer from `peer`; false
// when there is none to close.
bool makeRoom(Core& core, const QByteArray& peer, ConnectionRoom::Newcomer newcomer) {
  std::vector<ConnectionRoom::Untrusted> held;
  std::vector<decltype(core.untrusted)::iterator> where;
  for (auto it = core.untrusted.begin(); it != core.untrusted.end();) {
    const std::shared_ptr<Cuttable> connection = it->second.lock();
    if (!connection || connection->trusted()) {
      it = core.untrusted.erase(it);
      continue;
    }
    held.push_back({it->first, connection->waitingForRequest()});
    where.push_back(it++);
  }
  const std::optional<std::size_t> chosen = ConnectionRoom::toClose(held, peer, core.quota->peerFull(peer), newcomer);
  if (!chosen) return false;
  const std::shared_ptr<Cuttable> connection = where[*chosen]->second.lock();
  core.untrusted.erase(where[*chosen]);
  connection->cut();  // gives its place back at once
  return true;
}

// A place for a newcomer from `peer`, made by closing another connection when a cap is reached
// and the server has a trust rule; none when there is no place to be had.
Ticket claimPlace(Core& core, const QByteArray& peer, bool withTrust, ConnectionRoom::Newcomer newcomer) {
  Ticket ticket = core.quota->admit(peer);
  if (!ticket && withTrust && makeRoom(core, peer, newcomer)) ticket = core.quota->admit(peer);
  return ticket;
}

class WebSocketFeed : public Cuttable, public std::enable_shared_from_this<WebSocketFeed> {
 public:
  WebSocketFeed(Core& core, tcp::socket socket, HttpServer::Feed feed, const HttpServer::Settings& settings, Ticket ticket)
      : core_(core), ws_(std::move(socket)), timer_(core.io), feed_(std::move(feed)), settings_(settings),
        ticket_(std::move(ticket)) {}

  void start(http::request<http::string_body> request) {
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = settings_.handshakeTimeout;
    timeout.idle_timeout = settings_.idleTimeout;
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
      response.erase(http::field::server);
      response.set("Referrer-Policy", "no-referrer");
      response.set(http::field::cache_control, "no-store");
    }));
    ws_.read_message_max(settings_.frameLimit);
    ws_.auto_fragment(false);
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code error) {
      if (error) return self->finish();
      self->ws_.text(true);
      self->readNext();
      self->askNext();
    });
  }

  void cut() override {
    beast::error_code ignored;
    ended_ = true;  // stop() owns the count now
    timer_.cancel();
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

 private:
  void readNext() {
    ws_.async_read(incoming_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->finish();
      self->incoming_.clear();  // the peer's frames are dropped unread
      self->readNext();
    });
  }

  void askNext() {
    if (done_) return;
    std::weak_ptr<WebSocketFeed> weak = weak_from_this();
    std::shared_ptr<Core> core = core_.shared_from_this();
    feed_.next([weak, core](HttpServer::Message message) {
      core->post([weak, message = std::move(message)] {
        if (auto self = weak.lock()) self->send(message);
      });
    });
  }

  void send(const HttpServer::Message& message) {
    if (done_) return;
    std::optional<QByteArray> payload = message ? message() : std::nullopt;
    if (!payload) return close();
    outgoing_ = std::move(*payload);
    ws_.async_write(asio::buffer(outgoing_.constData(), std::size_t(outgoing_.size())),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                      if (error) return self->finish();
                      self->timer_.expires_after(self->settings_.pushInterval);
                      self->timer_.async_wait([self](beast::error_code waitError) {
                        if (!waitError) self->askNext();
                      });
                    });
  }

  void close() {
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) { self->finish(); });
  }

  void finish() {
    if (done_) return;
    done_ = true;
    timer_.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    if (!ended_) {
      ended_ = true;
      if (feed_.ended) feed_.ended();
    }
  }

  Core& core_;
  websocket::stream<beast::tcp_stream> ws_;
  asio::steady_timer timer_;
  HttpServer::Feed feed_;
  HttpServer::Settings settings_;
  beast::flat_buffer incoming_;
  QByteArray outgoing_;
  Ticket ticket_;
  bool done_ = false;
  bool ended_ = false;
};

// An HTTP connection. One without a ticket was taken past a cap: it holds no place until its
// request has claimed one, and is closed unanswered when it cannot.
class HttpSession : public Cuttable, public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(Core& core, tcp::socket socket, const HttpServer::Handlers& handlers,
              const HttpServer::Settings& settings, QByteArray remote, Ticket ticket)
      : core_(core), stream_(std::move(socket)), handlers_(handlers), settings_(settings), remote_(std::move(remote)),
        ticket_(std::move(ticket)), trusted_(!handlers.trusted), pastCap_(!ticket_) {}

  void start() { readNext(); }

  // The place is given back at once: a newcomer may be waiting for it.
  void cut() override {
    beast::error_code ignored;
    closed_ = true;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
    ticket_.reset();
  }
  bool trusted() const override { return trusted_; }
  bool waitingForRequest() const override { return reading_; }
  bool pastCap() const override { return pastCap_ && !closed_; }

 private:
  void readNext() {
    reading_ = true;
    parser_.emplace();
    parser_->body_limit(settings_.bodyLimit);
    stream_.expires_after(pastCap_ ? settings_.pastCapRequestTimeout : settings_.requestTimeout);
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      self->received(error);
    });
  }

  void received(beast::error_code error) {
    reading_ = false;
    if (closed_) return;  // cut while the read was completing
    if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::operation_aborted)
      return cut();
    if (error && pastCap_) return cut();
    if (error) {
      // Bad framing or a body over the limit: one 400 or 413, then the connection closes.
      const bool tooLarge = error == http::error::body_limit;
      return write(HttpResponse::empty(tooLarge ? 413 : 400), false);
    }
    http::request<http::string_body> request = parser_->release();
    HttpRequest exchange = toExchange(request);
    if (!trusted_) trusted_ = handlers_.trusted(exchange);
    if (pastCap_ && !takePlace()) return cut();
    if (exchange.upgrade) return upgrade(std::move(request), exchange);
    // A stranger's connection is kept for this one answer only.
    const bool keepAlive = request.keep_alive() && trusted_;
    if (!handlers_.request) return write(HttpResponse::empty(404), keepAlive);
    // The reply keeps the session (and, declared first, the loop it belongs to) until it is used.
    struct Pending {
      std::shared_ptr<Core> core;
      std::shared_ptr<HttpSession> session;
      bool keepAlive = false;
      std::atomic_bool answered{false};
    };
    auto pending = std::make_shared<Pending>();
    pending->core = core_.shared_from_this();
    pending->session = shared_from_this();
    pending->keepAlive = keepAlive;
    handlers_.request(exchange, [pending](HttpServer::Make make) {
      if (pending->answered.exchange(true)) return;
      pending->core->post([session = pending->session, keepAlive = pending->keepAlive, make = std::move(make)] {
        session->write(make ? make() : HttpResponse::empty(500), keepAlive);
      });
    });
  }

  // A place for a connection taken past a cap, now that its request shows whether it is trusted.
  bool takePlace() {
    using ConnectionRoom::Newcomer;
    ticket_ = claimPlace(core_, remote_, true, trusted_ ? Newcomer::trusted : Newcomer::stranger);
    if (!ticket_) return false;
    pastCap_ = false;
    if (!trusted_) core_.untrusted.emplace_back(remote_, weak_from_this());
    return true;
  }

  HttpRequest toExchange(const http::request<http::string_body>& request) const {
    HttpRequest exchange;
    exchange.method = toBytes(request.method_string());
    exchange.target = toBytes(request.target());
    for (const auto& field : request) exchange.headers.append({toBytes(field.name_string()).toLower(), toBytes(field.value())});
    exchange.body = QByteArray::fromStdString(request.body());
    exchange.remoteAddress = remote_;
    exchange.upgrade = websocket::is_upgrade(request);
    return exchange;
  }

  void upgrade(http::request<http::string_body> request, const HttpRequest& exchange) {
    HttpServer::Upgrade answer = handlers_.upgrade ? handlers_.upgrade(exchange) : HttpServer::Upgrade{404, {}};
    if (answer.refusal != 0) return write(HttpResponse::empty(answer.refusal), false);
    auto feed = std::make_shared<WebSocketFeed>(core_, stream_.release_socket(), std::move(answer.feed), settings_,
                                                std::move(ticket_));
    core_.enlist(feed);
    feed->start(std::move(request));
  }

  void write(const HttpResponse& answer, bool keepAlive) {
    auto response = std::make_shared<http::response<http::string_body>>();
    response->version(11);
    response->result(static_cast<unsigned>(answer.status));
    addCommonHeaders(*response, answer);
    if (!answer.contentType.isEmpty()) response->set(http::field::content_type, answer.contentType.toStdString());
    response->body() = answer.body.toStdString();
    response->keep_alive(keepAlive);
    response->prepare_payload();
    stream_.expires_after(ConnectionRoom::answerDeadline(trusted_, settings_.idleTimeout, settings_.strangerAnswerTimeout));
    http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code error, std::size_t) {
      if (error || !response->keep_alive()) return self->cut();
      self->readNext();
    });
  }

  Core& core_;
  beast::tcp_stream stream_;
  const HttpServer::Handlers& handlers_;
  HttpServer::Settings settings_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  QByteArray remote_;
  Ticket ticket_;
  bool trusted_;
  bool pastCap_;
  bool reading_ = false;
  bool closed_ = false;
};

// Makes room for one more connection past the caps: at `most` of them, one is closed, the oldest
// of the peer that holds the most (ConnectionRoom::pastCapToClose).
void makeRoomPastCap(Core& core, int most) {
  core.pastCap.remove_if([](const auto& entry) {
    const std::shared_ptr<Cuttable> connection = entry.second.lock();
    return !connection || !connection->pastCap();
  });
  while (!core.pastCap.empty() && int(core.pastCap.size()) >= most) {
    std::vector<QByteArray> peers;
    for (const auto& entry : core.pastCap) peers.push_back(entry.first);
    auto closed = std::next(core.pastCap.begin(), std::ptrdiff_t(ConnectionRoom::pastCapToClose(peers).value_or(0)));
    if (const std::shared_ptr<Cuttable> connection = closed->second.lock()) connection->cut();
    core.pastCap.erase(closed);
  }
}

// Whether a descriptor this high leaves fewer than `reserve` free below the process's limit:
// the kernel hands out the lowest free number, so every descriptor below it is taken.
bool intoReserve(int descriptor, int reserve) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  return rlim_t(descriptor) + rlim_t(reserve) >= limit.rlim_cur;
}

void admit(Core& core, tcp::socket socket, const HttpServer::Handlers& handlers, const HttpServer::Settings& settings) {
  closeOnExec(socket.native_handle());
  beast::error_code error;
  const tcp::endpoint remote = socket.remote_endpoint(error);
  if (error || intoReserve(socket.native_handle(), settings.descriptorReserve)) {
    socket.close(error);
    return;
  }
  QByteArray peer = QByteArray::fromStdString(remote.address().to_string());
  const bool withTrust = bool(handlers.trusted);
  Ticket ticket = claimPlace(core, peer, withTrust, ConnectionRoom::Newcomer::stranger);
  // Without a place, a newcomer is still taken while the server has a trust rule: its request may
  // show a known client, which strangers must not keep out.
  if (!ticket && (!withTrust || settings.maxPastCap <= 0)) {
    socket.close(error);
    return;
  }
  const bool placed = bool(ticket);
  if (!placed) makeRoomPastCap(core, settings.maxPastCap);
  auto session = std::make_shared<HttpSession>(core, std::move(socket), handlers, settings, peer, std::move(ticket));
  core.enlist(session);
  if (!placed) {
    core.pastCap.emplace_back(peer, session);
  } else if (withTrust) {
    core.untrusted.remove_if([](const auto& entry) {
      const std::shared_ptr<Cuttable> connection = entry.second.lock();
      return !connection || connection->trusted();
    });
    core.untrusted.emplace_back(std::move(peer), session);
  }
  session->start();
}

void acceptNext(Core& core, const HttpServer::Handlers& handlers, const HttpServer::Settings& settings);

// After a failed accept (out of descriptors, most often) the next waits, longer each time in a
// row, so the network thread does not spin on a listener it cannot serve.
void pauseAccepting(Core& core, const HttpServer::Handlers& handlers, const HttpServer::Settings& settings) {
  core.pause = core.pause.count() == 0 ? settings.acceptPauseFirst : std::min(core.pause * 2, settings.acceptPauseLast);
  core.pauseShown = core.pause.count();
  core.acceptPause.expires_after(core.pause);
  core.acceptPause.async_wait([&core, &handlers, &settings](beast::error_code error) {
    if (!error && core.acceptor.is_open()) acceptNext(core, handlers, settings);
  });
}

void acceptNext(Core& core, const HttpServer::Handlers& handlers, const HttpServer::Settings& settings) {
  core.acceptor.async_accept([&core, &handlers, &settings](beast::error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted || !core.acceptor.is_open()) return;
    if (error) return pauseAccepting(core, handlers, settings);
    core.pause = std::chrono::milliseconds(0);
    core.pauseShown = 0;
    admit(core, std::move(socket), handlers, settings);
    acceptNext(core, handlers, settings);
  });
}

}  // namespace

HttpServer::HttpServer(Handlers handlers) : HttpServer(std::move(handlers), Settings{}) {}

HttpServer::HttpServer(Handlers handlers, Settings settings)
    : handlers_(std::move(handlers)), settings_(settings) {}

HttpServer::~HttpServer() { stop(); }

bool HttpServer::listen(const QString& address, quint16 port, QString* error) {
  if (core_) {
    if (error) *error = QStringLiteral("already listening");
    return false;
  }
  auto core = std::make_shared<Core>(settings_.maxConnections, settings_.maxPerPeer);
  beast::error_code failure;
  const auto ip = asio::ip::make_address(address.toStdString(), failure);
  const tcp::endpoint endpoint(ip, port);
  if (!failure) core->acceptor.open(endpoint.protocol(), failure);
  if (!failure) {
    closeOnExec(core->acceptor.native_handle());
    core->acceptor.set_option(asio::socket_base::reuse_address(true), failure);
  }
  if (!failure && ip.is_v6()) core->acceptor.set_option(asio::ip::v6_only(true), failure);
  if (!failure) core->acceptor.bind(endpoint, failure);
  if (!failure) core->acceptor.listen(settings_.backlog, failure);
  if (failure) {
    if (error) *error = QString::fromStdString(failure.message());
    return false;
  }
  port_ = core->acceptor.local_endpoint().port();
  core_ = core;
  acceptNext(*core_, handlers_, settings_);
  thread_ = std::make_unique<std::thread>([core] { core->io.run(); });
  return true;
}

std::chrono::milliseconds HttpServer::acceptPause() const {
  std::shared_ptr<Core> core = core_;
  return std::chrono::milliseconds(core ? core->pauseShown.load() : 0);
}

int HttpServer::openConnections() const {
  std::shared_ptr<Core> core = core_;
  return core ? core->quota->open() : 0;
}

void HttpServer::stop() {
  if (!core_) return;
  std::shared_ptr<Core> core = std::move(core_);
  {
    std::lock_guard guard(core->lock);
    core->stopped = true;
    // The cut runs on the network thread, which then ends its loop.
    asio::post(core->io, [raw = core.get()] {
      beast::error_code ignored;
      raw->acceptor.close(ignored);
      raw->acceptPause.cancel();
      std::list<std::weak_ptr<Cuttable>> live;
      {
        std::lock_guard inner(raw->lock);
        live.swap(raw->live);
      }
      for (auto& entry : live)
        if (auto connection = entry.lock()) connection->cut();
      raw->io.stop();
    });
  }
  if (thread_ && thread_->joinable()) thread_->join();
  thread_.reset();
  port_ = 0;
}
