#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "support/hook_test_client.h"
#include "decisions/hook_server.h"
#include "support/test_env.h"

using namespace std::chrono_literals;
using hooktest::Client;

namespace {

// What the server's callbacks reported, from its connection threads.
struct Recorder {
  mutable std::mutex mutex;
  std::vector<PendingDecision> requests;
  std::vector<QUuid> gone;
  std::vector<StopInfo> stops;
  std::vector<std::pair<QUuid, Decision>> controls;

  template <typename T>
  T read(T Recorder::*member) const {
    std::lock_guard guard(mutex);
    return this->*member;
  }
  size_t requestCount() const { return read(&Recorder::requests).size(); }
};

class HookServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.onRequest = [this](const PendingDecision& d) {
      std::lock_guard guard(recorder.mutex);
      recorder.requests.push_back(d);
    };
    server.onRequestGone = [this](const QUuid& id) {
      std::lock_guard guard(recorder.mutex);
      recorder.gone.push_back(id);
    };
    server.onStop = [this](const StopInfo& info) {
      std::lock_guard guard(recorder.mutex);
      recorder.stops.push_back(info);
    };
    server.onControlResolve = [this](const QUuid& id, Decision decision) {
      std::lock_guard guard(recorder.mutex);
      recorder.controls.emplace_back(id, decision);
    };
    const auto error = server.start();
    ASSERT_FALSE(error) << error->description.toStdString();
  }

  // Sends a request and waits until the server has filed it.
  std::unique_ptr<Client> openRequest(const QJsonObject& request) {
    const size_t before = recorder.requestCount();
    auto client = std::make_unique<Client>();
    EXPECT_TRUE(client->connected());
    EXPECT_TRUE(client->send(hooktest::line(request)));
    EXPECT_TRUE(testenv::waitUntil([&] { return recorder.requestCount() > before; }));
    return client;
  }
  PendingDecision lastRequest() const { return recorder.read(&Recorder::requests).back(); }

  static hooktest::Outcome exchange(const QByteArray& bytes) {
    Client client;
    EXPECT_TRUE(client.connected());
    client.send(bytes);
    return client.waitForClose();
  }

  Recorder recorder;
  HookServer server;
};

TEST_F(HookServerTest, ListensPrivatelyAndAnswersStatus) {
  struct stat st{};
  ASSERT_EQ(::lstat(QFile::encodeName(HookServer::socketPath()).constData(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(QFile::encodeName(HookServer::socketDir()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(server.isListening());

  const auto outcome = exchange(R"({"control":"status"})" "\n");
  EXPECT_EQ(outcome.singleLine(), QByteArray(R"({"ok":true})"));
}

TEST_F(HookServerTest, ControlMessages) {
  struct Case {
    const char* line;
    const char* reply;
  };
  const Case cases[] = {
      {R"({"control":"resolve","decision":"deny"})", R"({"ok":false})"},  // nothing open
      {R"({"control":"resolve","decision":"Deny"})", R"({"ok":false})"},
      {R"({"control":"resolve","decision":""})", R"({"ok":false})"},
      {R"({"control":"resolve"})", R"({"ok":false})"},
      {R"({"control":"restart"})", R"({"ok":false})"},
      {R"({"control":"status","decision":"allow"})", R"({"ok":true})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(exchange(QByteArray(c.line) + '\n').singleLine(), QByteArray(c.reply)) << c.line;
  EXPECT_TRUE(recorder.read(&Recorder::controls).empty());
}

TEST_F(HookServerTest, RequestStaysPendingAndControlResolveAnswersTheOldest) {
  auto first = openRequest(hooktest::bashRequest("s1", "make"));
  const QUuid firstId = lastRequest().id;
  auto second = openRequest(hooktest::bashRequest("s2", "make test"));
  const QUuid secondId = lastRequest().id;
  EXPECT_EQ(server.pendingOrder(), (QList<QUuid>{firstId, secondId}));
  EXPECT_FALSE(first->readableWithin(300ms)) << "a request must wait for its answer";

  EXPECT_EQ(exchange(R"({"control":"resolve","decision":"deny"})" "\n").singleLine(), QByteArray(R"({"ok":true})"));
  auto controls = recorder.read(&Recorder::controls);
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0].first, firstId);
  EXPECT_EQ(controls[0].second, Decision::deny);
  // The server leaves the answer to its owner.
  EXPECT_FALSE(first->readableWithin(100ms));
  EXPECT_TRUE(server.resolve(firstId, Decision::deny));
  EXPECT_FALSE(server.resolve(firstId, Decision::allow)) << "answered once only";

  const auto outcome = first->waitForClose();
  EXPECT_EQ(outcome.singleLine(), QByteArray(R"({"decision":"deny"})"));

  EXPECT_EQ(exchange(R"({"control":"resolve","decision":"allow"})" "\n").singleLine(), QByteArray(R"({"ok":true})"));
  controls = recorder.read(&Recorder::controls);
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(controls[1].first, secondId);
  EXPECT_FALSE(second->readableWithin(100ms));
  EXPECT_TRUE(recorder.read(&Recorder::gone).empty());
}

TEST_F(HookServerTest, ReplyTableReadWithAnIndependentParser) {
  struct Case {
    const char* name;
    std::function<bool(const QUuid&)> answer;
    nlohmann::json expected;
  };
  const std::vector<Case> cases = {
      {"allow, rule ignored", [&](const QUuid& id) { return server.resolve(id, Decision::allow, QStringLiteral("Bash(ls)")); },
       {{"decision", "allow"}}},
      {"allow_always with rule",
       [&](const QUuid& id) { return server.resolve(id, Decision::allowAlways, QStringLiteral("Bash(npm run build)")); },
       {{"decision", "allow_always"}, {"permission_rule", "Bash(npm run build)"}}},
      {"allow_always, empty rule", [&](const QUuid& id) { return server.resolve(id, Decision::allowAlways, QString()); },
       {{"decision", "allow_always"}}},
      {"allow_always, no rule", [&](const QUuid& id) { return server.resolve(id, Decision::allowAlways); },
       {{"decision", "allow_always"}}},
      {"deny with message",
       [&](const QUuid& id) { return server.resolve(id, Decision::deny, std::nullopt, QStringLiteral("Use \"make\" / not ninja\n")); },
       {{"decision", "deny"}, {"message", "Use \"make\" / not ninja\n"}}},
      {"deny, empty message", [&](const QUuid& id) { return server.resolve(id, Decision::deny, std::nullopt, QString()); },
       {{"decision", "deny"}}},
      {"pass with message", [&](const QUuid& id) { return server.resolve(id, Decision::pass, std::nullopt, QStringLiteral("x")); },
       {{"decision", "pass"}, {"message", "x"}}},
      {"answers",
       [&](const QUuid& id) {
         return server.resolveQuestion(id, {{QStringLiteral("Which DB?"), QStringLiteral("Postgres")},
                                            {QStringLiteral("Qual é o plano?"), QStringLiteral("Rápido, seguro")}});
       },
       {{"decision", "answer"}, {"answers", {{"Which DB?", "Postgres"}, {"Qual é o plano?", "Rápido, seguro"}}}}},
      {"no answers", [&](const QUuid& id) { return server.resolveQuestion(id, {}); },
       {{"decision", "answer"}, {"answers", nlohmann::json::object()}}},
  };
  for (const Case& c : cases) {
    auto client = openRequest(hooktest::bashRequest("table"));
    ASSERT_TRUE(c.answer(lastRequest().id)) << c.name;
    const auto reply = client->waitForClose().singleLine();
    ASSERT_TRUE(reply) << c.name;
    const auto parsed = nlohmann::json::parse(reply->toStdString(), nullptr, false);
    EXPECT_EQ(parsed, c.expected) << c.name << ": " << reply->toStdString();
  }
}

TEST_F(HookServerTest, UnencodableAnswersCloseWithoutALine) {
  const QString broken = QStringLiteral("Which?") + QChar(0xD800);  // a lone surrogate
  auto questions = openRequest(hooktest::bashRequest("q"));
  EXPECT_TRUE(server.resolveQuestion(lastRequest().id, {{broken, QStringLiteral("yes")}}));
  EXPECT_TRUE(questions->waitForClose().closedWithoutReply());

  auto denied = openRequest(hooktest::bashRequest("d"));
  EXPECT_TRUE(server.resolve(lastRequest().id, Decision::deny, std::nullopt, broken));
  EXPECT_TRUE(denied->waitForClose().closedWithoutReply());
  EXPECT_EQ(HookServer::hookResponseJSON(Decision::deny, std::nullopt, broken), std::nullopt);
}

TEST_F(HookServerTest, AbandonClosesWithoutALine) {
  auto client = openRequest(hooktest::bashRequest("a"));
  EXPECT_TRUE(server.abandon(lastRequest().id));
  EXPECT_TRUE(client->waitForClose().closedWithoutReply());
  EXPECT_TRUE(server.pendingOrder().isEmpty());
}

const QByteArray kPaddedHead = R"({"tool_name":"Bash","tool_input":{"command":")";
const QByteArray kPaddedTail = R"("}})";

// A request line of exactly `totalBytes`, most of them in its command.
QByteArray paddedRequest(qsizetype totalBytes) {
  return kPaddedHead + QByteArray(totalBytes - kPaddedHead.size() - kPaddedTail.size(), 'x') + kPaddedTail;
}

TEST_F(HookServerTest, LineLimitsInOddChunkSizes) {
  const QByteArray exact = paddedRequest(HookServer::maxLineBytes);
  ASSERT_EQ(exact.size(), 1000000);
  for (auto sizes : {std::initializer_list<int>{4095, 1, 4097}, {997}, {65536, 3}}) {
    Client client;
    ASSERT_TRUE(client.sendInChunks(exact + '\n', sizes));
    ASSERT_TRUE(testenv::waitUntil([&] { return recorder.requestCount() == 1; }, 10000ms));
    EXPECT_EQ(lastRequest().summary.size(), exact.size() - kPaddedHead.size() - kPaddedTail.size());
    EXPECT_TRUE(server.resolve(lastRequest().id, Decision::allow));
    EXPECT_EQ(client.waitForClose().singleLine(), QByteArray(R"({"decision":"allow"})"));
    std::lock_guard guard(recorder.mutex);
    recorder.requests.clear();
  }

  {  // one byte over, no line feed, the client waits for a reply
    Client client;
    ASSERT_TRUE(client.sendInChunks(exact + 'x', {4093, 7}));
    EXPECT_TRUE(client.waitForClose().closedWithoutReply());
  }
  {  // one byte over with its line feed in the same chunk: still too long
    Client client;
    client.send(paddedRequest(HookServer::maxLineBytes + 1) + '\n');
    EXPECT_TRUE(client.waitForClose().closedWithoutReply());
  }
  EXPECT_EQ(recorder.requestCount(), 0u);
}

TEST_F(HookServerTest, MalformedLinesCloseWithoutReply) {
  const QByteArray request = hooktest::line(hooktest::bashRequest("u")).chopped(1);
  const QByteArray badUtf8[] = {
      "\xC0\xAF",          // overlong "/"
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\x80",              // stray continuation byte
      "\xE2\x82",          // truncated
  };
  for (const QByteArray& bad : badUtf8) {
    QByteArray line = request;
    line.insert(line.indexOf("ls -la"), bad);
    EXPECT_TRUE(exchange(line + '\n').closedWithoutReply()) << bad.toHex().toStdString();
  }
  for (const char* text : {"\n", "not json\n", "[1,2]\n", "\"text\"\n", "{\"a\":\n"})
    EXPECT_TRUE(exchange(text).closedWithoutReply()) << text;
  EXPECT_EQ(recorder.requestCount(), 0u);
  // Valid multi-byte text passes.
  Client client;
  client.send(hooktest::line(hooktest::bashRequest("ok", QStringLiteral("echo 'olá, 世界 🚀'"))));
  ASSERT_TRUE(testenv::waitUntil([&] { return recorder.requestCount() == 1; }));
  EXPECT_EQ(lastRequest().summary, QStringLiteral("echo 'olá, 世界 🚀'"));
}

TEST_F(HookServerTest, LineWithoutFeedEndedByShutdownIsHandled) {
  Client client;
  client.send(hooktest::line(hooktest::bashRequest("eof")).chopped(1));
  client.shutdownWrite();
  ASSERT_TRUE(testenv::waitUntil([&] { return recorder.requestCount() == 1; }));
  EXPECT_EQ(lastRequest().sessionId, "eof");
  // Its client has closed its sending side: the server sees end of file and reports it gone.
  ASSERT_TRUE(testenv::waitUntil([&] { return recorder.read(&Recorder::gone).size() == 1; }));
  EXPECT_FALSE(server.resolve(lastRequest().id, Decision::allow));
  EXPECT_TRUE(client.waitForClose().closedWithoutReply());
}

TEST_F(HookServerTest, ClientThatClosesIsReportedGoneOnce) {
  auto client = openRequest(hooktest::bashRequest("gone"));
  const QUuid id = lastRequest().id;
  client->close();
  ASSERT_TRUE(testenv::waitUntil([&] { return !recorder.read(&Recorder::gone).empty(); }));
  EXPECT_EQ(recorder.read(&Recorder::gone), std::vector<QUuid>{id});
  EXPECT_FALSE(server.resolve(id, Decision::allow)) << "a later answer writes nothing";
  EXPECT_TRUE(server.pendingOrder().isEmpty());
  QThread::msleep(200);
  EXPECT_EQ(recorder.read(&Recorder::gone).size(), 1u);
}

TEST_F(HookServerTest, StopEventIsAnsweredWithAnEmptyObject) {
  const auto outcome = exchange(
      R"({"session_id":"abc","transcript_path":"/t/abc.jsonl","cwd":"/w","permission_mode":"default",)"
      R"("hook_event_name":"Stop","stop_hook_active":false})" "\n");
  EXPECT_EQ(outcome.singleLine(), QByteArray("{}"));
  const auto stops = recorder.read(&Recorder::stops);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0], (StopInfo{"abc", "/w", "/t/abc.jsonl"}));
  // Wrong types count as empty.
  EXPECT_EQ(exchange(R"({"hook_event_name":"Stop","session_id":5})" "\n").singleLine(), QByteArray("{}"));
  EXPECT_EQ(recorder.read(&Recorder::stops).back(), StopInfo{});
}

TEST(HookServerStandaloneTest, StopIsAnsweredWithoutCallbacks) {
  HookServer server;
  ASSERT_FALSE(server.start());
  Client client;
  client.send(R"({"hook_event_name":"Stop"})" "\n");
  EXPECT_EQ(client.waitForClose().singleLine(), QByteArray("{}"));
}

TEST_F(HookServerTest, WithoutATitleLookupRequestsCarryNoTitle) {
  auto client = openRequest(hooktest::bashRequest("s-untitled"));
  EXPECT_EQ(lastRequest().sessionTitle, std::nullopt);
}

// The owner's lookup names each request's session: it is asked with the session id and the
// transcript path the hook reported (none when the hook reported none), before the request is filed.
TEST(HookServerStandaloneTest, TheOwnersLookupNamesEachRequest) {
  std::mutex mutex;
  std::vector<std::pair<QString, std::optional<QString>>> asked;
  std::vector<PendingDecision> filed;
  HookServer server;
  server.sessionTitle = [&](const QString& sessionId, const std::optional<QString>& path) -> std::optional<QString> {
    std::lock_guard guard(mutex);
    asked.emplace_back(sessionId, path);
    if (sessionId == QLatin1String("s-untitled")) return std::nullopt;
    return QStringLiteral("Title of ") + sessionId;
  };
  server.onRequest = [&](const PendingDecision& decision) {
    std::lock_guard guard(mutex);
    filed.push_back(decision);
  };
  ASSERT_FALSE(server.start());
  const auto filedCount = [&] {
    std::lock_guard guard(mutex);
    return filed.size();
  };
  QJsonObject pathless = hooktest::bashRequest("s-pathless");
  pathless.remove(QStringLiteral("transcript_path"));
  std::vector<std::unique_ptr<Client>> clients;
  for (const QJsonObject& request : {hooktest::bashRequest("s-titled"), pathless, hooktest::bashRequest("s-untitled")}) {
    clients.push_back(std::make_unique<Client>());
    ASSERT_TRUE(clients.back()->send(hooktest::line(request)));
    const size_t expected = clients.size();
    ASSERT_TRUE(testenv::waitUntil([&] { return filedCount() == expected; }));
  }
  std::lock_guard guard(mutex);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], (std::pair<QString, std::optional<QString>>{"s-titled", QString("/nonexistent/s-titled.jsonl")}));
  EXPECT_EQ(asked[1], (std::pair<QString, std::optional<QString>>{"s-pathless", std::nullopt}));
  EXPECT_EQ(filed[0].sessionTitle, "Title of s-titled");
  EXPECT_EQ(filed[1].sessionTitle, "Title of s-pathless");
  EXPECT_EQ(filed[2].sessionTitle, std::nullopt);
}

TEST(HookServerStandaloneTest, ReplacesAStaleSocketFile) {
  ASSERT_TRUE(QDir().mkpath(HookServer::socketDir()));
  QFile stale(HookServer::socketPath());
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  HookServer server;
  ASSERT_FALSE(server.start());
  Client client;
  client.send(R"({"control":"status"})" "\n");
  EXPECT_EQ(client.waitForClose().singleLine(), QByteArray(R"({"ok":true})"));
}

TEST(HookServerStandaloneTest, PathTooLongForASocketAddressFails) {
  const QByteArray savedHome = qgetenv("HOME");
  const QString longHome = testenv::home() + QLatin1Char('/') + QString(120, QLatin1Char('h'));
  ASSERT_TRUE(QDir().mkpath(longHome));
  qputenv("HOME", QFile::encodeName(longHome));
  HookServer server;
  const auto error = server.start();
  qputenv("HOME", savedHome);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, ENAMETOOLONG);
  EXPECT_FALSE(error->description.isEmpty());
  EXPECT_FALSE(server.isListening());
  EXPECT_FALSE(QFileInfo::exists(longHome + "/.ambrel/hook.sock"));
}

TEST(HookServerStandaloneTest, UnderTheTestHostNothingListens) {
  qputenv("AMBREL_TEST_HOST", "1");
  HookServer server;
  EXPECT_FALSE(server.start());
  qunsetenv("AMBREL_TEST_HOST");
  EXPECT_FALSE(server.isListening());
  EXPECT_FALSE(QFileInfo::exists(HookServer::socketPath()));
}

TEST_F(HookServerTest, NoDescriptorOfTheServerReachesAChildProcess) {
  auto client = openRequest(hooktest::bashRequest("fds"));
  QProcess child;
  child.start("/bin/sh", {"-c", "ls -l /proc/$$/fd"});
  ASSERT_TRUE(child.waitForFinished(10000));
  const QString listing = QString::fromLocal8Bit(child.readAllStandardOutput());
  EXPECT_FALSE(listing.contains("socket:")) << listing.toStdString();
  EXPECT_FALSE(listing.contains("eventfd")) << listing.toStdString();
}

TEST_F(HookServerTest, AnotherUsersConnectionIsClosedUnread) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  // Open the way to the socket for the other user; the peer check is then all that stops it.
  for (const QString& path : {testenv::home(), HookServer::socketDir()})
    ::chmod(QFile::encodeName(path).constData(), 0711);
  ::chmod(QFile::encodeName(HookServer::socketPath()).constData(), 0666);
  QProcess other;
  other.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "socat", "-t", "5", "-",
                          "UNIX-CONNECT:" + HookServer::socketPath()});
  ASSERT_TRUE(other.waitForStarted(5000));
  other.write(R"({"control":"status"})" "\n");
  other.write(hooktest::line(hooktest::bashRequest("intruder")));
  other.closeWriteChannel();
  ASSERT_TRUE(other.waitForFinished(15000));
  EXPECT_EQ(other.readAllStandardOutput(), QByteArray());
  // It did reach the socket: the file system let it through, only the peer check refused it.
  const QString errors = QString::fromLocal8Bit(other.readAllStandardError());
  EXPECT_FALSE(errors.contains("Permission denied")) << errors.toStdString();
  EXPECT_FALSE(errors.contains("No such file")) << errors.toStdString();
  EXPECT_EQ(recorder.requestCount(), 0u);
  // The same request from this user is served.
  auto mine = openRequest(hooktest::bashRequest("owner"));
  EXPECT_EQ(lastRequest().sessionId, "owner");
}

TEST_F(HookServerTest, RunningOutOfDescriptorsDoesNotStopTheListener) {
  // Clients made before the limit is lowered; connecting needs no new descriptor.
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 3; ++i) clients.push_back(std::make_unique<Client>(nullptr));
  int highest = 0;
  for (const auto& client : clients) highest = std::max(highest, client->fd());
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int probe = ::dup(0);
  ::close(probe);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(std::max(highest, probe) + 1);
  // Fill the gaps so that not a single descriptor is left.
  std::vector<int> fillers;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  for (int fd; (fd = ::dup(0)) >= 0;) fillers.push_back(fd);
  for (const auto& client : clients) {
    ASSERT_TRUE(client->connectTo());
    client->send(R"({"control":"status"})" "\n");
  }
  QThread::msleep(400);  // accept fails with EMFILE meanwhile and backs off
  for (int fd : fillers) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  for (const auto& client : clients)
    EXPECT_EQ(client->waitForClose().singleLine(), QByteArray(R"({"ok":true})"));
  EXPECT_TRUE(server.isListening());
}

TEST(HookServerStandaloneTest, DestroyingTheServerClosesOpenRequestsUnanswered) {
  auto server = std::make_unique<HookServer>();
  std::atomic<int> filed{0};
  server->onRequest = [&](const PendingDecision&) { ++filed; };
  ASSERT_FALSE(server->start());
  Client pending;
  pending.send(hooktest::line(hooktest::bashRequest("quit")));
  Client reading;  // connected, nothing sent yet
  ASSERT_TRUE(testenv::waitUntil([&] { return filed == 1; }));
  server.reset();
  EXPECT_TRUE(pending.waitForClose().closedWithoutReply());
  EXPECT_TRUE(reading.waitForClose().closed);
}

}  // namespace

namespace {

int threadCount() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("Threads:")) return line.mid(8).trimmed().toInt();
  return -1;
}

// True when the server has closed the client's connection (end of file, nothing sent).
bool closedByServer(const Client& client) {
  pollfd pfd{client.fd(), POLLIN, 0};
  if (::poll(&pfd, 1, 0) <= 0) return false;
  char byte = 0;
  return ::recv(client.fd(), &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
}

}  // namespace

TEST_F(HookServerTest, IdleConnectionsAreBoundedInNumberAndTime) {
  const int threadsBefore = threadCount();
  const auto opened = std::chrono::steady_clock::now();
  std::vector<std::unique_ptr<Client>> idle;
  for (int i = 0; i < 2000; ++i) {
    idle.push_back(std::make_unique<Client>());
    ASSERT_TRUE(idle.back()->connected()) << i;
  }
  const auto closedCount = [&] {
    return std::count_if(idle.begin(), idle.end(), [](const auto& client) { return closedByServer(*client); });
  };
  // Past the bound, the newest are closed unanswered at once.
  EXPECT_TRUE(testenv::waitUntil([&] { return closedCount() >= 2000 - HookServer::maxConnections; }))
      << closedCount() << " closed";
  EXPECT_LE(threadCount() - threadsBefore, HookServer::maxConnections + 2);
  EXPECT_TRUE(exchange(R"({"control":"status"})" "\n").closedWithoutReply())
      << "no room for another connection while the bound is full";

  // The held ones have sent no request line: closed, unanswered, once its time is up.
  const hooktest::Outcome expired = idle.front()->waitForClose(std::chrono::seconds(30));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
  EXPECT_TRUE(expired.closedWithoutReply());
  EXPECT_GE(seconds, 9.5);
  EXPECT_TRUE(testenv::waitUntil([&] { return closedCount() == 2000; }));
  EXPECT_EQ(exchange(R"({"control":"status"})" "\n").singleLine(), QByteArray(R"({"ok":true})"));
}

TEST_F(HookServerTest, ARequestLineSentSlowlyWithinItsTimeIsServed) {
  Client client;
  ASSERT_TRUE(client.connected());
  const QByteArray line = R"({"control":"status"})" "\n";
  for (const char byte : line) {
    ASSERT_TRUE(client.send(QByteArray(1, byte)));
    QThread::msleep(100);
  }
  EXPECT_EQ(client.waitForClose().singleLine(), QByteArray(R"({"ok":true})"));
}
