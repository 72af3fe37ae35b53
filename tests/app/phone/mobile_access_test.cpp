// The access rule, the wrong-token limit and the choice of LAN address.
#include <gtest/gtest.h>

#include "phone/local_network_address.h"
#include "phone/mobile_access_gate.h"
#include "phone/mobile_pairing_token.h"

namespace {

using Verdict = MobileAccessGate::Verdict;
using std::chrono::seconds;

HttpRequest requestWith(const QByteArray& target, std::optional<QByteArray> authorization = std::nullopt,
                        const QByteArray& from = "10.0.0.9") {
  HttpRequest request;
  request.method = "GET";
  request.target = target;
  request.remoteAddress = from;
  if (authorization) request.headers.append({"authorization", *authorization});
  return request;
}

struct Gate {
  MobilePairingToken token;
  std::chrono::steady_clock::time_point now{};
  MobileAccessGate gate{token, [this] { return now; }};
  QList<QByteArray> lockouts;
  Gate() { gate.onLockout = [this](const QByteArray& address) { lockouts.append(address); }; }
  QByteArray good() { return *token.current(); }
};

TEST(MobileAccessGate, TheHeaderDecidesWhenItIsABearer) {
  Gate g;
  const QByteArray good = g.good();
  struct Case {
    const char* what;
    QByteArray target;
    std::optional<QByteArray> authorization;
    Verdict verdict;
  } cases[] = {
      {"bearer right", "/api/fleet", "Bearer " + good, Verdict::allowed},
      {"query right", "/api/fleet?token=" + good, std::nullopt, Verdict::allowed},
      {"bearer wrong, query right", "/api/fleet?token=" + good, QByteArray("Bearer nope"), Verdict::refused},
      {"other scheme falls back to the query", "/api/fleet?token=" + good, QByteArray("Basic abc"), Verdict::allowed},
      {"lower-case bearer is another scheme", "/api/fleet", "bearer " + good, Verdict::refused},
      {"second token item ignored", "/api/fleet?token=x&token=" + good, std::nullopt, Verdict::refused},
      {"nothing offered", "/api/fleet", std::nullopt, Verdict::refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(g.gate.check(requestWith(c.target, c.authorization)), c.verdict);
  }
}

TEST(MobileAccessGate, TenRefusalsInAMinuteLockTheAddressOutForFiveMinutes) {
  Gate g;
  const QByteArray right = "/api/fleet?token=" + g.good();
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(g.gate.check(requestWith("/api/fleet?token=bad")), Verdict::refused);
    g.now += seconds(5);
  }
  EXPECT_EQ(g.gate.check(requestWith("/api/fleet?token=bad")), Verdict::refused);  // the tenth
  EXPECT_EQ(g.lockouts, QList<QByteArray>{"10.0.0.9"});
  EXPECT_EQ(g.gate.check(requestWith(right)), Verdict::limited);  // even with the right token
  EXPECT_TRUE(g.gate.limited("10.0.0.9"));
  EXPECT_EQ(g.gate.check(requestWith(right, std::nullopt, "10.0.0.8")), Verdict::allowed);
  g.now += seconds(299);
  EXPECT_EQ(g.gate.check(requestWith(right)), Verdict::limited);
  g.now += seconds(1);
  EXPECT_EQ(g.gate.check(requestWith(right)), Verdict::allowed);
  EXPECT_EQ(g.lockouts.size(), 1);
}

TEST(MobileAccessGate, OnlyAPresentWrongTokenCountsTowardsTheLockout) {
  Gate g;
  for (const QByteArray& target : {QByteArray("/api/fleet"), QByteArray("/api/fleet?token=")}) {
    for (int i = 0; i < 20; ++i) EXPECT_EQ(g.gate.check(requestWith(target)), Verdict::refused);
  }
  EXPECT_TRUE(g.lockouts.isEmpty());
  EXPECT_EQ(g.gate.check(requestWith("/api/fleet?token=" + g.good())), Verdict::allowed);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(g.gate.check(requestWith("/api/fleet", QByteArray("Bearer nope"))), Verdict::refused);
  EXPECT_EQ(g.lockouts, QList<QByteArray>{"10.0.0.9"});
}

TEST(MobileAccessGate, RefusalsOlderThanAMinuteDoNotCount) {
  Gate g;
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(g.gate.check(requestWith("/api/fleet?token=bad")), Verdict::refused);
    g.now += seconds(7);  // at most nine within any 60 s
  }
  EXPECT_TRUE(g.lockouts.isEmpty());
}

TEST(LocalNetworkAddress, CountsOnlyLanInterfacesAndSortsThemByName) {
  using Entry = LocalNetworkAddress::InterfaceAddress;
  auto ip = [](int a, int b, int c, int d) { return std::uint32_t(a << 24 | b << 16 | c << 8 | d); };
  const QList<Entry> system{
      {"wlp2s0", ip(192, 168, 1, 20), true, true, false},
      {"lo", ip(127, 0, 0, 1), true, true, true},
      {"en2", ip(10, 0, 0, 2), true, true, false},
      {"en10", ip(10, 0, 0, 10), true, true, false},
      {"eth0", ip(169, 254, 3, 4), true, true, false},  // self-assigned
      {"eth0", ip(172, 16, 0, 5), true, true, false},
      {"eth0", ip(172, 16, 0, 6), true, true, false},
      {"docker0", ip(172, 17, 0, 1), true, true, false},
      {"br-1a2b", ip(172, 18, 0, 1), true, true, false},
      {"veth12", ip(172, 19, 0, 1), true, true, false},
      {"virbr0", ip(192, 168, 122, 1), true, true, false},
      {"tun0", ip(10, 8, 0, 1), true, true, false},
      {"tap0", ip(10, 9, 0, 1), true, true, false},
      {"enp0s1", ip(10, 1, 0, 1), true, false, false},  // not running
      {"enp0s2", ip(10, 2, 0, 1), false, true, false},  // down
      {"eth9", ip(127, 3, 0, 1), true, true, false},    // loopback range on a LAN name
  };
  const QList<LanCandidate> chosen = LocalNetworkAddress::choose(system);
  EXPECT_EQ(LocalNetworkAddress::diagnostico(chosen),
            (QStringList{"en10 10.0.0.10", "en2 10.0.0.2", "eth0 172.16.0.5", "eth0 172.16.0.6", "wlp2s0 192.168.1.20"}));
}

}  // namespace
