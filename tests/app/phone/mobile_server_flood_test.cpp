// The phone server on a local network under a flood of silent connections, in a private network
// namespace, under keep-alive peers that hold every place, and under strangers that hold every
// place with page answers they never read: the paired phone, the hook socket and the process's
// descriptors must hold.
#include "phone/mobile_server.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <future>

#include "catalog/session_title.h"
#include "decisions/app_state.h"
#include "decisions/policy.h"
#include "platform/net/http_server.h"
#include "support/hook_test_client.h"
#include "support/keep_alive_peers.h"
#include "support/net_namespace.h"
#include "support/raw_http_client.h"
#include "support/stalled_page_peers.h"
#include "support/test_env.h"

namespace {

using namespace std::chrono_literals;

// Opens `count` connections to the server spread over the given source addresses, sends nothing,
// prints "held" and keeps them until its input closes.
const char kFlood[] = R"(
import socket, sys
host, port, count, sources = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
held = []
for i in range(count):
    s = socket.socket()
    s.bind((sources[i % len(sources)], 0))
    s.setblocking(False)
    try: s.connect((host, port))
    except BlockingIOError: pass
    held.append(s)
print("held", flush=True)
sys.stdin.read()
)";

int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size()); }

// User and system time of this whole process, in clock ticks.
long long processTicks() {
  QFile stat(QStringLiteral("/proc/self/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return fields.value(11).toLongLong() + fields.value(12).toLongLong();  // utime, stime
}

template <typename T>
std::optional<T> within(std::future<T>& pending, std::chrono::milliseconds limit) {
  if (!testenv::waitUntil([&] { return pending.wait_for(0s) == std::future_status::ready; }, limit)) return std::nullopt;
  return pending.get();
}

// The phone server on one address over a real decision state, started.
struct RunningServer {
  explicit RunningServer(const QString& address) : server(parts(address)) { server.start(); }
  MobileServer::Parts parts(const QString& address) {
    MobileServer::Parts parts;
    parts.sources.pending = [this] { return state.pending(); };
    parts.appState = &state;
    parts.policy = &policy;
    parts.addresses = [address] { return QList<LanCandidate>{{"eth7", address}}; };
    parts.port = 0;
    return parts;
  }
  QByteArray bearer() { return "Authorization: Bearer " + *server.token().current() + "\r\n"; }

  AppState state{&SessionTitle::ofRequest};
  Policy policy;
  MobileServer server;
};

TEST(PhoneServerFlood, SilentConnectionsFromThreeAddressesLeaveThePhoneAndTheHookAnswered) {
  const QStringList peers{"10.99.0.2", "10.99.0.3", "10.99.0.4"};
  const QString refused = netns::enter(peers);
  if (!refused.isEmpty()) GTEST_SKIP() << refused.toStdString();

  RunningServer running(QLatin1String(netns::kAddress));
  AppState& state = running.state;
  MobileServer& server = running.server;
  ASSERT_TRUE(server.isRunning()) << server.lastError().value_or("").toStdString();
  const quint16 port = server.port();
  const QByteArray bearer = running.bearer();
  const int baseline = openDescriptors();

  QProcess flood;
  flood.start(QStringLiteral("python3"), QStringList{"-c", kFlood, netns::kAddress, QString::number(port), "2000"} + peers);
  ASSERT_TRUE(testenv::waitUntil([&] { return flood.canReadLine() || flood.state() == QProcess::NotRunning; }, 120s));
  ASSERT_EQ(flood.readLine().trimmed(), "held") << flood.readAllStandardError().toStdString();

  const long long ticksBefore = processTicks();
  QElapsedTimer wall;
  wall.start();
  int mostDescriptors = 0;
  // A permission request waits on the hook socket while the phone polls; the phone then denies it.
  hooktest::Client hook;
  ASSERT_TRUE(hook.send(hooktest::line(hooktest::bashRequest("s1", "make"))));
  ASSERT_TRUE(testenv::waitUntil([&] { return state.pending().size() == 1; }, 20s)) << "the hook socket took no request";
  // The phone polls for 3 s, every 200 ms as a busy page would, while the flood is held.
  for (int poll = 0; wall.elapsed() < 3000; ++poll) {
    if (poll) testenv::waitUntil([&] { return wall.elapsed() >= poll * 200; }, 1s);
    auto answer = std::async(std::launch::async, [&] {
      return rawhttp::parse(rawhttp::exchangeBlocking(netns::kAddress, port, rawhttp::request("GET", "/api/fleet", bearer)));
    });
    const std::optional<rawhttp::Answer> fleet = within(answer, 2000ms);
    ASSERT_TRUE(fleet) << "poll " << poll << " not answered within 2 s";
    EXPECT_EQ(fleet->status, 200) << "poll " << poll;
    mostDescriptors = std::max(mostDescriptors, openDescriptors());
  }
  const QByteArray id = state.pending().front().id.toByteArray(QUuid::WithoutBraces);
  auto resolved = std::async(std::launch::async, [&] {
    return rawhttp::parse(rawhttp::exchangeBlocking(
        netns::kAddress, port, rawhttp::request("POST", "/api/decisions/" + id + "/resolve", bearer, R"({"outcome":"deny"})")));
  });
  const std::optional<rawhttp::Answer> deny = within(resolved, 2000ms);
  ASSERT_TRUE(deny) << "the resolve was not answered within 2 s";
  EXPECT_EQ(deny->status, 200);
  EXPECT_EQ(hook.waitForClose().singleLine(), QByteArray(R"({"decision":"deny"})"));

  // A network thread spinning on failed accepts would take a whole core: the process, which mostly
  // waits here, stays well under half of one.
  const double seconds = wall.elapsed() / 1000.0;
  const double cpu = double(processTicks() - ticksBefore) / double(sysconf(_SC_CLK_TCK));
  EXPECT_LT(cpu, 0.5 * seconds) << cpu << " s of CPU in " << seconds << " s";
  // The server holds at most its cap of connections; the test's own sockets and the flood's pipes
  // add a few.
  EXPECT_LE(mostDescriptors, baseline + HttpServer::Settings{}.maxConnections + 16);
  flood.closeWriteChannel();
  EXPECT_TRUE(flood.waitForFinished(60000));
  server.stop();
}

// Six other addresses of the network (loopback ones here: all of 127/8 is loopback) each keep 8
// connections open for the public page, 48 in all, within both caps, sending "GET /" every 5 s.
// The paired phone, polling every second on a new connection each time, is answered every time
// within 2 s, and the peers' own requests are still answered.
TEST(PhoneServerFlood, KeepAlivePeersOnSixAddressesLeaveEveryPollOfThePairedPhoneAnswered) {
  RunningServer running(QStringLiteral("127.0.0.1"));
  MobileServer& server = running.server;
  ASSERT_TRUE(server.isRunning()) << server.lastError().value_or("").toStdString();
  const quint16 port = server.port();
  const QByteArray bearer = running.bearer();
  const QStringList sources{"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7"};
  ASSERT_EQ(sources.size() * HttpServer::Settings{}.maxPerPeer, HttpServer::Settings{}.maxConnections);

  KeepAlivePeers peers(QStringLiteral("127.0.0.1"), port, sources, HttpServer::Settings{}.maxPerPeer, 5s);
  ASSERT_TRUE(peers.held()) << "the peers were not all answered once";
  // Twelve polls, a second apart: over two rounds of the peers' requests.
  QElapsedTimer wall;
  wall.start();
  for (int poll = 0; poll < 12; ++poll) {
    testenv::waitUntil([&] { return wall.elapsed() >= poll * 1000; }, 2s);
    auto answer = std::async(std::launch::async, [&] {
      return rawhttp::parse(rawhttp::exchangeBlocking("127.0.0.1", port, rawhttp::request("GET", "/api/fleet", bearer)));
    });
    const std::optional<rawhttp::Answer> fleet = within(answer, 2000ms);
    ASSERT_TRUE(fleet) << "poll " << poll << " not answered within 2 s";
    EXPECT_EQ(fleet->status, 200) << "poll " << poll;
  }
  // Three rounds of theirs: the server went on serving them, two rounds' worth at least.
  const auto [answered, failed] = peers.stop();
  EXPECT_GE(answered, 2 * sources.size() * HttpServer::Settings{}.maxPerPeer) << failed << " failed";
  server.stop();
}

// Strangers on six addresses ask for the public page and never read it, 48 answers that cannot
// end, holding every place; every 2 s they send as many again from six new addresses. The paired
// phone, polling twice a second on a new connection each time, is answered every time, and its
// page opened with the token loads.
TEST(PhoneServerFlood, PageAnswersNobodyReadsOnEveryPlaceLeaveEveryPollOfThePairedPhoneAnswered) {
  RunningServer running(QStringLiteral("127.0.0.1"));
  MobileServer& server = running.server;
  ASSERT_TRUE(server.isRunning()) << server.lastError().value_or("").toStdString();
  const quint16 port = server.port();
  const QByteArray bearer = running.bearer();
  QStringList sources;
  for (int host = 2; host < 2 + 6 * 8; ++host) sources.append(QStringLiteral("127.0.0.%1").arg(host));
  const HttpServer::Settings caps;
  StalledPagePeers strangers(QStringLiteral("127.0.0.1"), port, sources, caps.maxPerPeer,
                             caps.maxConnections / caps.maxPerPeer, 2s);
  ASSERT_EQ(strangers.held(), caps.maxConnections) << "the strangers' answers did not all begin";

  const auto answered = [&](const QByteArray& request) {
    auto answer = std::async(std::launch::async, [&] { return rawhttp::parse(rawhttp::exchangeBlocking("127.0.0.1", port, request)); });
    const std::optional<rawhttp::Answer> got = within(answer, 5000ms);
    return got ? got->status : -1;
  };
  const QByteArray pageWithToken = "/?token=" + *server.token().current();
  EXPECT_EQ(answered(rawhttp::request("GET", pageWithToken)), 200) << "the paired page";
  // At least twenty polls, over three rounds of new strangers after the first.
  int polls = 0;
  int failed = 0;
  QElapsedTimer wall;
  wall.start();
  for (; polls < 20 || strangers.rounds() < 3; ++polls) {
    testenv::waitUntil([&] { return wall.elapsed() >= polls * 500; }, 2s);
    const int status = answered(rawhttp::request("GET", "/api/fleet", bearer));
    if (status != 200) ++failed;
    ASSERT_LT(polls, 400) << "the strangers sent no new round";
  }
  EXPECT_EQ(failed, 0) << failed << " of " << polls << " polls failed";
  EXPECT_EQ(answered(rawhttp::request("GET", pageWithToken)), 200) << "the paired page";
  strangers.stop();
  server.stop();
}

}  // namespace
