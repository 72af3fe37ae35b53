// The phone server over real sockets on loopback, through its address and port seams.
#include "phone/mobile_server.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "catalog/session_title.h"
#include "decisions/app_state.h"
#include "decisions/policy.h"
#include "phone/mobile_pairing_token.h"
#include "phone/mobile_web_fonts.h"
#include "platform/net/http_server.h"
#include "support/hook_test_client.h"
#include "support/raw_http_client.h"
#include "support/test_env.h"

namespace {

class PhoneServer : public ::testing::Test {
 protected:
  void SetUp() override { server = make(); }

  std::unique_ptr<MobileServer> make(std::shared_ptr<MobilePairingToken> token = {}) {
    MobileServer::Parts parts;
    parts.sources.pending = [this] { return state.pending(); };
    parts.appState = &state;
    parts.policy = &policy;
    parts.holdPoll = [this](bool hold) { holds.append(hold); };
    parts.addresses = [this] { return addresses; };
    parts.port = 0;
    parts.token = std::move(token);
    return std::make_unique<MobileServer>(std::move(parts));
  }
  void startOrFail() {
    server->start();
    ASSERT_TRUE(server->isRunning()) << server->lastError().value_or("").toStdString();
  }
  QByteArray token() { return *server->token().current(); }
  QByteArray bearer() { return "Authorization: Bearer " + token() + "\r\n"; }
  rawhttp::Answer post(const QByteArray& target, const QByteArray& body) {
    return rawhttp::exchange(server->port(), rawhttp::request("POST", target, bearer(), body));
  }
  QString live(const QByteArray& token) {
    return QStringLiteral("ws://127.0.0.1:%1/ws/live?token=%2").arg(server->port()).arg(QString::fromLatin1(token));
  }

  AppState state{&SessionTitle::ofRequest};
  Policy policy;
  QList<bool> holds;
  QList<LanCandidate> addresses{{"eth-test", "127.0.0.1"}};
  std::unique_ptr<MobileServer> server;
};

TEST_F(PhoneServer, StartsOnlyWithAnAddressAndOnce) {
  addresses.clear();
  server->start();
  EXPECT_FALSE(server->isRunning());
  EXPECT_EQ(server->lastError(), "No local network address: connect to a network first");
  addresses = {{"eth-test", "127.0.0.1"}};
  startOrFail();
  EXPECT_FALSE(server->lastError());
  EXPECT_EQ(server->currentIP(), "127.0.0.1");
  const quint16 port = server->port();
  server->start();  // a second start changes nothing
  EXPECT_EQ(server->port(), port);
  server->stop();
  EXPECT_FALSE(server->isRunning());
  EXPECT_EQ(server->currentIP(), "127.0.0.1");
  EXPECT_EQ(rawhttp::get(port, "/").status, 0);  // the listener is gone
}

TEST_F(PhoneServer, TheKeepAwakeVideoIsOpenAndIsOneSecondOfTwoByTwoH264) {
  startOrFail();
  const rawhttp::Answer video = rawhttp::get(server->port(), "/nosleep.mp4");
  ASSERT_EQ(video.status, 200);
  EXPECT_EQ(video.header("Content-Type"), "video/mp4");
  QTemporaryDir dir;
  QFile file(dir.filePath("served.mp4"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(video.body);
  file.close();
  QProcess probe;
  probe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,codec_name,width,height,nb_frames,duration",
                          "-of", "compact=p=0", file.fileName()});
  ASSERT_TRUE(probe.waitForFinished(60000));
  // One stream only: no audio.
  EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(),
            "codec_name=h264|codec_type=video|width=2|height=2|duration=1.000000|nb_frames=25");
}

TEST_F(PhoneServer, FontsComeFromAFixedTableAndMayBeKept) {
  startOrFail();
  const quint16 port = server->port();
  const QList<QByteArray> paths = MobileWebFonts::paths();
  ASSERT_EQ(paths.size(), 4);
  for (const QByteArray& path : paths) {
    SCOPED_TRACE(path.toStdString());
    const rawhttp::Answer face = rawhttp::get(port, path);
    ASSERT_EQ(face.status, 200);
    EXPECT_EQ(face.header("Content-Type"), "font/woff2");
    EXPECT_EQ(face.header("Cache-Control"), "max-age=604800");
    EXPECT_TRUE(face.body.startsWith("wOF2"));
    EXPECT_EQ(face.body, MobileWebFonts::face(path));
  }
  for (const char* path : {"/fonts/../x", "/fonts/%2e%2e/x", "/fonts/bebas-neue", "/fonts/bebas-neue.woff2/",
                           "/fonts/", "/fonts/BEBAS-NEUE.woff2", "/fonts/../../etc/passwd"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(rawhttp::get(port, path).status, 404);
  }
  // Everything else still may not be kept.
  EXPECT_EQ(rawhttp::get(port, "/").header("Cache-Control"), "no-store");
}

// The page is served under a policy of its own origin only, its inline style and two scripts
// allowed by the SHA-256 of exactly what the page holds, and no framing; nor may any answer be
// framed or sniffed as another type.
TEST_F(PhoneServer, ThePageIsServedUnderItsContentSecurityPolicy) {
  startOrFail();
  const rawhttp::Answer page = rawhttp::get(server->port(), "/");
  ASSERT_EQ(page.status, 200);
  const auto digests = [&](const char* tag) {
    QStringList found;
    const QRegularExpression element(QStringLiteral("<%1>(.*?)</%1>").arg(QLatin1String(tag)),
                                     QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch& m : element.globalMatch(QString::fromUtf8(page.body)))
      found << "'sha256-" + QCryptographicHash::hash(m.captured(1).toUtf8(), QCryptographicHash::Sha256).toBase64() + "'";
    return found.join(' ');
  };
  const QString scripts = digests("script");
  const QString styles = digests("style");
  EXPECT_EQ(scripts.count(QStringLiteral("'sha256-")), 2);
  EXPECT_EQ(styles.count(QStringLiteral("'sha256-")), 1);
  EXPECT_EQ(page.header("Content-Security-Policy").value_or("none").toStdString(),
            ("default-src 'self'; script-src 'self' " + scripts + "; style-src 'self' " + styles +
             "; frame-ancestors 'none'").toStdString());
  for (const char* path : {"/", "/api/fleet", "/fonts/bebas-neue.woff2", "/nowhere"}) {
    SCOPED_TRACE(path);
    const rawhttp::Answer answer = rawhttp::get(server->port(), path);
    EXPECT_EQ(answer.header("X-Frame-Options"), "DENY");
    EXPECT_EQ(answer.header("X-Content-Type-Options"), "nosniff");
  }
}

TEST_F(PhoneServer, ABindFailureBlocksStartsUntilStop) {
  HttpServer occupant({});
  ASSERT_TRUE(occupant.listen("127.0.0.2", 0));
  addresses = {{"eth-test", "127.0.0.2"}};
  MobileServer::Parts parts;
  parts.addresses = [this] { return addresses; };
  parts.port = occupant.port();
  MobileServer blocked(std::move(parts));
  blocked.start();
  EXPECT_FALSE(blocked.isRunning());
  ASSERT_TRUE(blocked.lastError());
  occupant.stop();
  blocked.start();  // still failed
  EXPECT_FALSE(blocked.isRunning());
  blocked.stop();
  blocked.start();
  EXPECT_TRUE(blocked.isRunning());
}

TEST_F(PhoneServer, ProtectedRoutesNeedTheToken) {
  startOrFail();
  const quint16 port = server->port();
  const QByteArray good = token();
  EXPECT_EQ(rawhttp::get(port, "/").status, 200);
  EXPECT_TRUE(rawhttp::get(port, "/").body.contains("<title>ambrel Monitor</title>"));
  EXPECT_EQ(rawhttp::get(port, "/api/fleet").status, 401);
  EXPECT_EQ(rawhttp::get(port, "/api/fleet", "Authorization: Bearer wrong\r\n").status, 401);
  EXPECT_EQ(rawhttp::get(port, "/api/fleet?token=" + good, "Authorization: Bearer wrong\r\n").status, 401);
  const rawhttp::Answer fleet = rawhttp::get(port, "/api/fleet", bearer());
  EXPECT_EQ(fleet.status, 200);
  EXPECT_EQ(fleet.header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(fleet.header("Referrer-Policy"), "no-referrer");
  EXPECT_TRUE(QJsonDocument::fromJson(fleet.body).object().contains("generatedAt"));
  EXPECT_FALSE(fleet.body.contains(good));
  const rawhttp::Answer manifest = rawhttp::get(port, "/manifest.webmanifest?token=" + good);
  EXPECT_EQ(manifest.status, 200);
  EXPECT_EQ(QJsonDocument::fromJson(manifest.body).object()["start_url"].toString(), "/?token=" + good);
  EXPECT_EQ(rawhttp::get(port, "/manifest.webmanifest").status, 401);
  EXPECT_EQ(rawhttp::get(port, "/nowhere", bearer()).status, 404);
  EXPECT_EQ(rawhttp::exchange(port, rawhttp::request("POST", "/api/fleet", bearer())).status, 404);
  // Regenerated: the old token is refused at the next request.
  const QByteArray fresh = *server->token().regenerate();
  EXPECT_EQ(rawhttp::get(port, "/api/fleet?token=" + good).status, 401);
  EXPECT_EQ(rawhttp::get(port, "/api/fleet?token=" + fresh).status, 200);
}

TEST_F(PhoneServer, TheEleventhWrongTokenGetsTooManyRequests) {
  startOrFail();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rawhttp::get(server->port(), "/api/fleet?token=nope").status, 401);
  EXPECT_EQ(rawhttp::get(server->port(), "/api/fleet", bearer()).status, 429);
  EXPECT_EQ(rawhttp::get(server->port(), "/").status, 429);
}

TEST_F(PhoneServer, ResolvesThroughTheRouteInItsOrder) {
  startOrFail();
  auto client = std::make_unique<hooktest::Client>();
  ASSERT_TRUE(client->send(hooktest::line(hooktest::bashRequest("s1", "rm -rf ./scratch"))));
  ASSERT_TRUE(testenv::waitUntil([&] { return state.pending().size() == 1; }));
  const QByteArray id = state.pending().front().id.toByteArray(QUuid::WithoutBraces);
  const QByteArray unknown = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
  const QByteArray path = "/api/decisions/" + id.toLower() + "/resolve";
  EXPECT_EQ(rawhttp::exchange(server->port(), rawhttp::request("POST", path, {}, R"({"outcome":"deny"})")).status, 401);
  EXPECT_EQ(post("/api/decisions/nope/resolve", R"({"outcome":"deny"})").status, 400);
  EXPECT_EQ(post("/api/decisions//resolve", R"({"outcome":"deny"})").status, 400);
  EXPECT_EQ(post("/api/decisions/" + unknown + "/resolve", R"({"outcome":"maybe"})").status, 400);  // before 404
  EXPECT_EQ(post("/api/decisions/" + unknown + "/resolve", R"({"outcome":"deny"})").status, 404);
  EXPECT_EQ(post(path, R"({"outcome":"allow"})").status, 403);
  EXPECT_EQ(state.pending().size(), 1);
  EXPECT_EQ(post(path, R"({"outcome":"denyWithMessage","message":"   "})").status, 200);  // a plain deny
  EXPECT_TRUE(state.pending().isEmpty());
  EXPECT_EQ(client->waitForClose().singleLine(), QByteArray(R"({"decision":"deny"})"));
  EXPECT_EQ(post(path, R"({"outcome":"deny"})").status, 404);
  const rawhttp::Answer report = post("/api/refresh-report", {});
  EXPECT_EQ(report.status, 200);
  EXPECT_EQ(QJsonDocument::fromJson(report.body).object()["hourlyMinutes"].toArray().size(), 24);
}

TEST_F(PhoneServer, LiveFeedSendsAtOnceAndHoldsThePollOnceForTwoPhones) {
  startOrFail();
  rawhttp::WebSocketPeer refused(live("wrong"));
  EXPECT_TRUE(testenv::waitUntil([&] { return refused.saw("refused 405"); }));
  EXPECT_EQ(server->liveConnections(), 0);
  rawhttp::WebSocketPeer first(live(token()));
  ASSERT_TRUE(testenv::waitUntil([&] { return first.messages().size() >= 2; }));
  // The first message comes without waiting, the second one push interval (2 s) later. The times
  // are the client's arrival times: a first message delivered late on a busy machine shortens the
  // gap seen, so the check is that the second did not come at once, not the exact interval.
  const int firstAt = first.messages()[0].section(' ', 0, 0).toInt();
  const int secondAt = first.messages()[1].section(' ', 0, 0).toInt();
  EXPECT_LT(firstAt, secondAt - firstAt);
  EXPECT_GE(secondAt - firstAt, 1500);
  EXPECT_TRUE(QJsonDocument::fromJson(first.messages()[0].section(' ', 1).toUtf8()).object().contains("fleet"));
  first.send("ignored");
  rawhttp::WebSocketPeer second(live(token()));
  ASSERT_TRUE(testenv::waitUntil([&] { return second.messages().size() >= 1; }));
  EXPECT_EQ(server->liveConnections(), 2);
  EXPECT_EQ(holds, QList<bool>{true});
  // A token regenerated meanwhile leaves open connections open.
  server->token().regenerate();
  second.hangUp();
  ASSERT_TRUE(testenv::waitUntil([&] { return server->liveConnections() == 1; }));
  EXPECT_EQ(holds, QList<bool>{true});
  const qsizetype before = first.messages().size();
  EXPECT_TRUE(testenv::waitUntil([&] { return first.messages().size() > before; }));
  first.hangUp();
  ASSERT_TRUE(testenv::waitUntil([&] { return server->liveConnections() == 0; }));
  EXPECT_EQ(holds, (QList<bool>{true, false}));
}

TEST_F(PhoneServer, StopClosesThePhonesAndALateEndLeavesTheNextRunAlone) {
  startOrFail();
  rawhttp::WebSocketPeer first(live(token()));
  rawhttp::WebSocketPeer second(live(token()));
  ASSERT_TRUE(testenv::waitUntil([&] { return server->liveConnections() == 2; }));
  server->stop();
  EXPECT_EQ(server->liveConnections(), 0);
  EXPECT_EQ(holds, (QList<bool>{true, false}));
  EXPECT_TRUE(testenv::waitUntil([&] { return first.saw("closed") && second.saw("closed"); }));
  startOrFail();
  rawhttp::WebSocketPeer third(live(token()));
  ASSERT_TRUE(testenv::waitUntil([&] { return server->liveConnections() == 1; }));
  // The first run's ends, counted late, do not release the second run's phone.
  QCoreApplication::processEvents();
  EXPECT_EQ(server->liveConnections(), 1);
  EXPECT_EQ(holds, (QList<bool>{true, false, true}));
}

TEST_F(PhoneServer, NoRandomBytesNoServer) {
  QFile::remove(MobilePairingToken::defaultPath());
  auto failing = std::make_shared<MobilePairingToken>(MobilePairingToken::defaultPath(),
                                                      [](unsigned char*, int) { return false; });
  server = make(failing);
  server->start();
  EXPECT_FALSE(server->isRunning());
  EXPECT_EQ(server->lastError(), "No pairing token could be made");
  EXPECT_FALSE(server->pairingAddress());
}

}  // namespace
