#include "platform/net/http_server.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/raw_http_client.h"
#include "support/test_env.h"

namespace {

// A server whose handler answers from another thread, as the app's main thread does; "/large" is
// answered with kLargeAnswer bytes, more than the kernel takes in at once for a peer that reads
// nothing. With `withTrust`, a request is trusted when it carries "X-Key: k". `made` counts the
// answers built: the network thread starts to send each at once.
constexpr int kLargeAnswer = 200'000;

struct EchoServer {
  explicit EchoServer(HttpServer::Settings settings = {}, bool withTrust = false) : server(handlers(withTrust), settings) {}

  HttpServer::Handlers handlers(bool withTrust) {
    HttpServer::Handlers h;
    if (withTrust) h.trusted = [](const HttpRequest& request) { return request.header("x-key") == "k"; };
    h.request = [this](const HttpRequest& request, HttpServer::Reply reply) {
      seen = request;
      std::thread([this, reply, request] {
        const QByteArray body = request.path() == "/large"
                                    ? QByteArray(kLargeAnswer, 'x')
                                    : request.method + ' ' + request.path() + ' ' + request.queryItem("q").value_or("-") +
                                          ' ' + request.header("x-two").value_or("-") + ' ' +
                                          QByteArray::number(request.body.size());
        reply([this, body] {
          ++made;
          return HttpResponse{200, "text/plain", body};
        });
      }).detach();
    };
    h.upgrade = [this](const HttpRequest& request) -> HttpServer::Upgrade {
      if (request.path() != "/feed") return {405, {}};
      HttpServer::Feed feed;
      feed.next = [this](HttpServer::Deliver deliver) {
        const int n = ++sent;
        deliver([n]() -> std::optional<QByteArray> {
          if (n > 3) return std::nullopt;
          return "message " + QByteArray::number(n);
        });
      };
      feed.ended = [this] { ++ended; };
      return {0, feed};
    };
    return h;
  }

  HttpServer server;
  HttpRequest seen;
  std::atomic<int> sent{0};
  std::atomic<int> ended{0};
  std::atomic<int> made{0};
};

TEST(HttpServer, AnswersFromAnotherThreadWithTheFixedHeaders) {
  EchoServer echo;
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  const quint16 port = echo.server.port();
  ASSERT_NE(port, 0);
  const rawhttp::Answer answer = rawhttp::exchange(
      port, rawhttp::request("POST", "/a/b?x=1&q=hello%20there", "X-Two: one\r\nX-Two: two\r\n", "12345"));
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "POST /a/b hello there one, two 5");
  EXPECT_EQ(answer.header("Referrer-Policy"), "no-referrer");
  EXPECT_EQ(answer.header("X-Frame-Options"), "DENY");
  EXPECT_EQ(answer.header("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(answer.header("Cache-Control"), "no-store");
  EXPECT_EQ(answer.header("Content-Length"), QByteArray::number(answer.body.size()));
  EXPECT_FALSE(answer.header("Server"));
  EXPECT_EQ(echo.seen.remoteAddress, "127.0.0.1");
}

TEST(HttpServer, ListensOnlyOnItsAddressAndRefusesABodyOverTheLimit) {
  HttpServer::Settings settings;
  settings.bodyLimit = 64;
  EchoServer echo(settings);
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  const quint16 port = echo.server.port();
  // Another loopback address reaches the same machine but not this listener.
  EXPECT_EQ(rawhttp::exchange(port, rawhttp::request("GET", "/"), "127.0.0.2").status, 0);
  EXPECT_EQ(rawhttp::exchange(port, rawhttp::request("POST", "/", {}, QByteArray(65, 'x'))).status, 413);
  EXPECT_EQ(rawhttp::exchange(port, "NOT HTTP AT ALL\r\n\r\n").status, 400);
  EXPECT_EQ(rawhttp::exchange(port, rawhttp::request("POST", "/", {}, QByteArray(64, 'x'))).status, 200);
}

TEST(HttpServer, ABoundPortIsReportedAsAnError) {
  EchoServer first;
  ASSERT_TRUE(first.server.listen("127.0.0.1", 0));
  EchoServer second;
  QString error;
  EXPECT_FALSE(second.server.listen("127.0.0.1", first.server.port(), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(second.server.listening());
}

TEST(HttpServer, FeedSendsUntilItsProducerEndsAndIgnoresThePeer) {
  HttpServer::Settings settings;
  settings.pushInterval = std::chrono::milliseconds(50);
  EchoServer echo(settings);
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  rawhttp::WebSocketPeer refused(QStringLiteral("ws://127.0.0.1:%1/other").arg(echo.server.port()));
  rawhttp::WebSocketPeer peer(QStringLiteral("ws://127.0.0.1:%1/feed").arg(echo.server.port()));
  ASSERT_TRUE(testenv::waitUntil([&] { return peer.saw("open"); }));
  peer.send("hello, server");  // read and dropped
  ASSERT_TRUE(testenv::waitUntil([&] { return peer.saw("closed"); }));
  QStringList texts;
  for (const QString& message : peer.messages()) texts.append(message.section(QLatin1Char(' '), 1));
  EXPECT_EQ(texts, (QStringList{"message 1", "message 2", "message 3"}));
  EXPECT_TRUE(testenv::waitUntil([&] { return echo.ended == 1; }));
  EXPECT_TRUE(testenv::waitUntil([&] { return refused.saw("refused 405"); }));
}

TEST(HttpServer, AFrameOverTheLimitEndsTheFeed) {
  HttpServer::Settings settings;
  settings.frameLimit = 1024;
  settings.pushInterval = std::chrono::seconds(30);
  EchoServer echo(settings);
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  rawhttp::WebSocketPeer peer(QStringLiteral("ws://127.0.0.1:%1/feed").arg(echo.server.port()));
  ASSERT_TRUE(testenv::waitUntil([&] { return peer.messages().size() == 1; }));
  peer.send(QByteArray(1000, 'a'));
  peer.send(QByteArray(2000, 'b'));
  EXPECT_TRUE(testenv::waitUntil([&] { return peer.saw("closed"); }));
  EXPECT_TRUE(testenv::waitUntil([&] { return echo.ended == 1; }));
}

TEST(HttpServer, StopCutsOpenFeedsAndTheListenerAndDropsLateReplies) {
  HttpServer::Settings settings;
  settings.pushInterval = std::chrono::seconds(30);
  HttpServer::Reply parked;
  HttpServer::Handlers handlers;
  handlers.request = [&](const HttpRequest&, HttpServer::Reply reply) { parked = reply; };
  std::atomic<int> ended{0};
  handlers.upgrade = [&](const HttpRequest&) -> HttpServer::Upgrade {
    HttpServer::Feed feed;
    feed.next = [](HttpServer::Deliver deliver) { deliver([] { return std::optional<QByteArray>("x"); }); };
    feed.ended = [&] { ++ended; };
    return {0, feed};
  };
  HttpServer server(handlers, settings);
  ASSERT_TRUE(server.listen("127.0.0.1", 0));
  const quint16 port = server.port();
  rawhttp::WebSocketPeer peer(QStringLiteral("ws://127.0.0.1:%1/feed").arg(port));
  ASSERT_TRUE(testenv::waitUntil([&] { return peer.messages().size() == 1; }));
  auto waiting = std::async(std::launch::async, [port] { return rawhttp::exchangeBlocking("127.0.0.1", port, rawhttp::request("GET", "/")); });
  ASSERT_TRUE(testenv::waitUntil([&] { return bool(parked); }));
  server.stop();
  EXPECT_TRUE(testenv::waitUntil([&] { return peer.saw("closed"); }));
  EXPECT_EQ(rawhttp::parse(waiting.get()).status, 0);  // cut without an answer
  parked([] { return HttpResponse::empty(200); });      // dropped: the server is gone
  EXPECT_EQ(rawhttp::get(port, "/").status, 0);
  EXPECT_EQ(ended, 0);  // a cut feed is the stopper's to count
}

// A connection from `source` (a loopback address) to the server that sends nothing. A `stalling`
// one takes its answers as a peer on Wi-Fi that never reads them does: a tiny receive buffer, and
// the segment size of a 1500-byte network, so the server's kernel takes in a few tens of KB of an
// answer and the rest stays with the server.
struct SilentPeer {
  SilentPeer(const char* source, quint16 port, bool stalling = false) : fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (stalling) {
      const int tiny = 1;
      const int wifiSegment = 1460;
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &tiny, sizeof tiny);
      ::setsockopt(fd, IPPROTO_TCP, TCP_MAXSEG, &wifiSegment, sizeof wifiSegment);
    }
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    connected = ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
                ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~SilentPeer() { ::close(fd); }
  SilentPeer(const SilentPeer&) = delete;
  SilentPeer& operator=(const SilentPeer&) = delete;
  void send(const QByteArray& bytes) const { (void)::send(fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL); }
  // Sends a keep-alive GET of "/" (with "X-Key: k" when `trusted`) and reads its whole answer;
  // the head and body, empty when the server closed first.
  QByteArray get(bool trusted) const {
    send(request(trusted, "/"));
    return readAnswer();
  }
  static QByteArray request(bool trusted, const QByteArray& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: x\r\n" + (trusted ? "X-Key: k\r\n" : "") + "\r\n";
  }
  // The next whole answer, empty when the server closed first.
  QByteArray readAnswer() const {
    QByteArray answer;
    char buffer[4096];
    for (;;) {
      const qsizetype end = answer.indexOf("\r\n\r\n");
      if (end >= 0) {
        const rawhttp::Answer head = rawhttp::parse(answer);
        if (answer.size() - end - 4 >= head.header("Content-Length").value_or("0").toInt()) return answer;
      }
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, 30000) <= 0) return {};
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return {};
      answer.append(buffer, n);
    }
  }
  // Whether the server has closed its end: what it sent is read and dropped, then a read
  // returns end of file or a reset instead of "nothing yet".
  bool closedByServer() const {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) continue;
      return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
  }
  int fd;
  bool connected = false;
};

TEST(HttpServer, CapsOpenConnectionsInAllAndPerPeer) {
  HttpServer::Settings settings;
  settings.maxConnections = 5;
  settings.maxPerPeer = 3;
  EchoServer echo(settings);
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  const quint16 port = echo.server.port();
  std::vector<std::unique_ptr<SilentPeer>> held;
  for (const char* source : {"127.0.0.2", "127.0.0.2", "127.0.0.2", "127.0.0.3", "127.0.0.3"}) {
    held.push_back(std::make_unique<SilentPeer>(source, port));
    ASSERT_TRUE(held.back()->connected);
    ASSERT_TRUE(testenv::waitUntil([&] { return echo.server.openConnections() == int(held.size()); }));
  }
  // One past the per-peer cap, then one past the total, from a peer with room of its own.
  for (const char* source : {"127.0.0.2", "127.0.0.4"}) {
    SCOPED_TRACE(source);
    SilentPeer extra(source, port);
    ASSERT_TRUE(extra.connected);
    EXPECT_TRUE(testenv::waitUntil([&] { return extra.closedByServer(); }));
    EXPECT_EQ(echo.server.openConnections(), 5);
  }
  for (const auto& peer : held) EXPECT_FALSE(peer->closedByServer());
  held.pop_back();  // a place comes free and is given to the next peer
  EXPECT_TRUE(testenv::waitUntil([&] { return echo.server.openConnections() == 4; }));
  EXPECT_EQ(rawhttp::exchange(port, rawhttp::request("GET", "/")).status, 200);
}

// With a trust rule, a connection that has carried no trusted request is kept for its one answer
// only; one that has carried one stays open for the requests after it, trusted or not.
TEST(HttpServer, AnUntrustedConnectionIsClosedAfterItsAnswerAndATrustedOneStays) {
  EchoServer echo({}, true);
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  SilentPeer stranger("127.0.0.1", echo.server.port());
  SilentPeer paired("127.0.0.1", echo.server.port());
  ASSERT_TRUE(stranger.connected && paired.connected);
  const rawhttp::Answer once = rawhttp::parse(stranger.get(false));
  EXPECT_EQ(once.status, 200);
  EXPECT_EQ(once.header("Connection"), "close");
  EXPECT_TRUE(testenv::waitUntil([&] { return stranger.closedByServer(); }));
  EXPECT_EQ(rawhttp::parse(paired.get(true)).status, 200);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rawhttp::parse(paired.get(false)).status, 200) << "request " << i;
  EXPECT_FALSE(paired.closedByServer());
}

// At a cap, the oldest connection that has carried no trusted request is closed for the newcomer:
// at its own peer's cap, that peer's oldest; at the total cap, the oldest of all. Trusted ones stay.
TEST(HttpServer, AtACapTheOldestUntrustedConnectionMakesRoomAndTrustedOnesStay) {
  HttpServer::Settings settings;
  settings.maxConnections = 5;
  settings.maxPerPeer = 3;
  EchoServer echo(settings, true);
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  const quint16 port = echo.server.port();
  std::vector<std::unique_ptr<SilentPeer>> held;
  const auto open = [&](const char* source, int expected) {
    held.push_back(std::make_unique<SilentPeer>(source, port));
    return held.back()->connected && testenv::waitUntil([&] { return echo.server.openConnections() == expected; });
  };
  ASSERT_TRUE(open("127.0.0.2", 1));
  ASSERT_EQ(rawhttp::parse(held[0]->get(true)).status, 200);  // held[0]: trusted
  ASSERT_TRUE(open("127.0.0.3", 2));
  ASSERT_TRUE(open("127.0.0.2", 3));
  ASSERT_TRUE(open("127.0.0.2", 4));  // 127.0.0.2 at its cap
  const struct {
    const char* source;
    int open;
    std::size_t closed;  // the index in `held` of the connection that makes room
  } cases[] = {
      {"127.0.0.2", 4, 2},  // its peer's oldest untrusted, though 127.0.0.3's is older
      {"127.0.0.4", 5, 99},  // room enough
      {"127.0.0.5", 5, 1},  // the oldest untrusted of all
      {"127.0.0.2", 5, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_TRUE(open(c.source, c.open));
    if (c.closed < held.size()) {
      EXPECT_TRUE(testenv::waitUntil([&] { return held[c.closed]->closedByServer(); }));
    }
    // The place is given back as the old connection is closed and taken by the newcomer just
    // after: the count is waited for, not read once.
    EXPECT_TRUE(testenv::waitUntil([&] { return echo.server.openConnections() == c.open; }))
        << echo.server.openConnections();
    EXPECT_FALSE(held.back()->closedByServer()) << "the newcomer stays";
  }
  for (const std::size_t kept : {0, 4, 5, 6, 7}) EXPECT_FALSE(held[kept]->closedByServer()) << kept;
  EXPECT_FALSE(held[0]->closedByServer()) << "the trusted connection stays";
  EXPECT_EQ(rawhttp::parse(held[0]->get(false)).status, 200);
}

// A stranger that leaves its answer unread gives its place back after strangerAnswerTimeout; a
// trusted connection doing the same keeps its place and gets its whole answer once it reads.
TEST(HttpServer, AStrangerThatLeavesItsAnswerUnreadLosesItsPlaceAndATrustedOneKeepsIt) {
  HttpServer::Settings settings;
  settings.strangerAnswerTimeout = std::chrono::seconds(1);
  EchoServer echo(settings, true);
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  SilentPeer paired("127.0.0.1", echo.server.port(), true);
  SilentPeer stranger("127.0.0.2", echo.server.port(), true);
  ASSERT_TRUE(paired.connected && stranger.connected);
  paired.send(SilentPeer::request(true, "/large"));
  ASSERT_TRUE(testenv::waitUntil([&] { return echo.made == 1; }));
  stranger.send(SilentPeer::request(false, "/large"));
  ASSERT_TRUE(testenv::waitUntil([&] { return echo.made == 2; }));
  // The trusted answer began first: under the stranger's deadline it would have ended first.
  EXPECT_TRUE(testenv::waitUntil([&] { return echo.server.openConnections() == 1; }, std::chrono::seconds(30)))
      << "both places still held";
  const rawhttp::Answer whole = rawhttp::parse(paired.readAnswer());
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body.size(), kLargeAnswer);
  EXPECT_TRUE(stranger.readAnswer().isEmpty()) << "the stranger's answer was cut short";
}

// Strangers on six addresses hold every place with answers they never read, and more of them hold
// the places past the cap without a word. A trusted client on a new connection still gets in, each
// time, in the place of the oldest stranger; a stranger past the cap is closed unanswered.
TEST(HttpServer, StrangersThatLeaveTheirAnswersUnreadCannotKeepATrustedNewcomerOut) {
  using namespace std::chrono_literals;
  HttpServer::Settings settings;  // 48 places, 8 for each peer
  // Neither deadline makes the room here.
  settings.strangerAnswerTimeout = 300s;
  settings.pastCapRequestTimeout = 300s;
  EchoServer echo(settings, true);
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  const quint16 port = echo.server.port();
  std::vector<std::unique_ptr<SilentPeer>> stalled;
  for (const char* source : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7"}) {
    for (int i = 0; i < settings.maxPerPeer; ++i) {
      stalled.push_back(std::make_unique<SilentPeer>(source, port, true));
      ASSERT_TRUE(stalled.back()->connected);
      stalled.back()->send(SilentPeer::request(false, "/large"));
    }
  }
  ASSERT_EQ(int(stalled.size()), settings.maxConnections);
  // Every answer is being sent and none can end: every place is held and none waits for a request.
  ASSERT_TRUE(testenv::waitUntil([&] { return echo.made == settings.maxConnections; }));
  ASSERT_EQ(echo.server.openConnections(), settings.maxConnections);

  // Past the cap, the oldest silent newcomer is closed for the one after the last place.
  std::vector<std::unique_ptr<SilentPeer>> silent;
  for (int i = 0; i <= settings.maxPastCap; ++i) {
    silent.push_back(std::make_unique<SilentPeer>("127.0.0.8", port));
    ASSERT_TRUE(silent.back()->connected);
  }
  EXPECT_TRUE(testenv::waitUntil([&] { return silent[0]->closedByServer(); }));
  for (std::size_t i = 1; i < silent.size(); ++i) EXPECT_FALSE(silent[i]->closedByServer()) << "silent " << i;

  std::vector<std::unique_ptr<SilentPeer>> paired;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    paired.push_back(std::make_unique<SilentPeer>("127.0.0.1", port));
    ASSERT_TRUE(paired.back()->connected);
    EXPECT_EQ(rawhttp::parse(paired.back()->get(true)).status, 200);
    EXPECT_EQ(echo.server.openConnections(), settings.maxConnections);
  }
  for (const auto& peer : paired) EXPECT_EQ(rawhttp::parse(peer->get(false)).status, 200) << "kept alive";
  SilentPeer late("127.0.0.9", port);
  ASSERT_TRUE(late.connected);
  EXPECT_TRUE(late.get(false).isEmpty()) << "a stranger past the cap is not answered";
  EXPECT_EQ(echo.server.openConnections(), settings.maxConnections);
  // The three oldest strangers made room; the next still gets its whole answer once it reads.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(stalled[i]->readAnswer().isEmpty()) << "stalled " << i;
  EXPECT_EQ(rawhttp::parse(stalled[3]->readAnswer()).body.size(), kLargeAnswer);
}

TEST(HttpServer, AConnectionWithoutAWholeRequestInTimeIsClosed) {
  HttpServer::Settings settings;
  settings.requestTimeout = std::chrono::seconds(1);
  EchoServer echo(settings);
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  SilentPeer silent("127.0.0.1", echo.server.port());
  SilentPeer partial("127.0.0.1", echo.server.port());
  partial.send("GET / HTTP/1.1\r\nHost: x\r\n");  // the headers never end
  SilentPeer answered("127.0.0.1", echo.server.port());
  answered.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");  // answered, kept alive, then silent
  for (const SilentPeer* peer : {&silent, &partial, &answered}) {
    ASSERT_TRUE(peer->connected);
    EXPECT_TRUE(testenv::waitUntil([&] { return peer->closedByServer(); }));
  }
  EXPECT_TRUE(testenv::waitUntil([&] { return echo.server.openConnections() == 0; }));
}

// Lowers this process's descriptor limit to a little above what it uses, and takes descriptors
// on request, as a flood of connections would; both undone at the end.
struct DescriptorSqueeze {
  explicit DescriptorSqueeze(int headroom) {
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    low.rlim_cur = rlim_t(lowestFree() + headroom);
    limit = int(low.rlim_cur);
    squeezed = ::setrlimit(RLIMIT_NOFILE, &low) == 0;
  }
  ~DescriptorSqueeze() {
    release();
    ::setrlimit(RLIMIT_NOFILE, &saved);
  }
  static int lowestFree() {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    return fd;
  }
  // Takes descriptors until the lowest free one is `number`, or every one when `number` is -1.
  void fillUpTo(int number) {
    for (;;) {
      const int next = lowestFree();
      if (next < 0 || next == number) return;
      fillers.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    }
  }
  void release() {
    for (const int fd : fillers) ::close(fd);
    fillers.clear();
  }
  rlimit saved{};
  int limit = 0;
  bool squeezed = false;
  std::vector<int> fillers;
};

TEST(HttpServer, KeepsDescriptorsInReserveAndBacksOffWhenAcceptFails) {
  HttpServer::Settings settings;
  settings.descriptorReserve = 16;
  settings.acceptPauseFirst = std::chrono::milliseconds(5);
  settings.acceptPauseLast = std::chrono::milliseconds(80);
  EchoServer echo(settings);
  ASSERT_TRUE(echo.server.listen("127.0.0.1", 0));
  const quint16 port = echo.server.port();
  DescriptorSqueeze squeeze(60);
  ASSERT_TRUE(squeeze.squeezed);
  EXPECT_EQ(rawhttp::exchange(port, rawhttp::request("GET", "/")).status, 200) << "room enough";

  // The peer's socket takes limit-17, the accepted one limit-16: it would leave fewer than 16
  // free for the rest of the process, so it is closed at once.
  squeeze.fillUpTo(squeeze.limit - 17);
  {
    SilentPeer near("127.0.0.1", port);
    ASSERT_TRUE(near.connected);
    EXPECT_TRUE(testenv::waitUntil([&] { return near.closedByServer(); }));
  }
  EXPECT_EQ(echo.server.acceptPause().count(), 0) << "a closed connection is no failed accept";

  // No descriptor left at all: accept fails, and each failure waits longer before the next
  // instead of trying again at once.
  const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(client, 0);
  squeeze.fillUpTo(-1);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);  // queued by the kernel
  EXPECT_TRUE(testenv::waitUntil([&] { return echo.server.acceptPause() == settings.acceptPauseLast; }));

  // Descriptors free again: the queued connection is taken and answered, and the pause ends.
  squeeze.release();
  const QByteArray request = rawhttp::request("GET", "/");
  ASSERT_EQ(::send(client, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
  timeval timeout{30, 0};
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  QByteArray received;
  char buffer[4096];
  for (ssize_t n; (n = ::recv(client, buffer, sizeof buffer, 0)) > 0;) received.append(buffer, n);
  ::close(client);
  EXPECT_EQ(rawhttp::parse(received).status, 200);
  EXPECT_EQ(echo.server.acceptPause().count(), 0);
}

}  // namespace
