#include "kit/analytics/analytics.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>

#include "support/loopback_http_server.h"
#include "support/test_env.h"

namespace {

AnalyticsBuildInfo mockHost(const LoopbackHttpServer& server, const QString& key = "phc_test_key") {
  AnalyticsBuildInfo info;
  info.projectKey = key;
  info.host = QStringLiteral("127.0.0.1:%1").arg(server.port());
  info.version = "1.4.0";
  info.build = "112";
  info.scheme = "http";  // the mock host speaks plain HTTP on loopback
  return info;
}

QStringList events(const LoopbackHttpServer& server) {
  QStringList out;
  for (const auto& r : server.requests()) out << QJsonDocument::fromJson(r.body).object().value("event").toString();
  return out;
}

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override { QSettings().clear(); }
  LoopbackHttpServer server{[](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response{200, {}, "{}"}; }};
  bool waitForRequests(qsizetype n) {
    return testenv::waitUntil([&] { return server.requests().size() >= n; }, std::chrono::seconds(15));
  }
};

TEST_F(AnalyticsTest, NoNetworkWithoutARealKeyAndHost) {
  struct Case {
    const char* key;
    bool withHost;
  };
  const Case cases[] = {{"", true}, {"REPLACE_ME_WITH_KEY", true}, {"phc_real", false}};
  QSettings().setValue("termsAccepted", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    AnalyticsBuildInfo info = mockHost(server, c.key);
    if (!c.withHost) info.host.clear();
    Analytics analytics(info);
    analytics.activate();
    EXPECT_FALSE(analytics.didSetup());
    analytics.recordLaunch();
    analytics.recordInstall();
    analytics.setEnabled(true);
    analytics.setEnabled(false);
    // The switch is still stored, and the install was not marked as reported.
    EXPECT_EQ(QSettings().value("analyticsEnabled").toString(), "false");
    EXPECT_FALSE(QSettings().contains("installReported"));
  }
  QTest::qWait(500);
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AnalyticsTest, TheSwitchIsStoredReadBackAndSignalledOnlyOnAChange) {
  AnalyticsBuildInfo offline;
  {
    Analytics analytics(offline);
    QSignalSpy changed(&analytics, &Analytics::enabledChanged);
    analytics.setEnabled(true);
    analytics.setEnabled(true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_EQ(QSettings().value("analyticsEnabled").toString(), "true");
  }
  Analytics again(offline);
  EXPECT_TRUE(again.isEnabled());
  QSignalSpy changed(&again, &Analytics::enabledChanged);
  again.setEnabled(false);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(QSettings().value("analyticsEnabled").toString(), "false");
  // A stored word that is no flag reads as off.
  QSettings().setValue("analyticsEnabled", "maybe");
  EXPECT_FALSE(Analytics(offline).isEnabled());
}

// The switch starts off, and while it is off nothing leaves, not even the launch or the install;
// on, each goes out as the privacy text says.
TEST_F(AnalyticsTest, MockHostReceivesLaunchInstallAndOptEventsOnlyWhileTheSwitchIsOn) {
  QSettings().setValue("termsAccepted", true);
  Analytics analytics(mockHost(server));
  EXPECT_FALSE(analytics.isEnabled());
  analytics.activate();
  analytics.activate();  // configured once
  ASSERT_TRUE(analytics.didSetup());
  EXPECT_EQ(analytics.client().configuration().host.toString(), "http://127.0.0.1:" + QString::number(server.port()));
  EXPECT_FALSE(analytics.client().configuration().captureApplicationLifecycleEvents);
  EXPECT_TRUE(analytics.client().configuration().captureExceptions);

  analytics.recordLaunch();
  analytics.recordInstall();
  QTest::qWait(400);
  EXPECT_TRUE(server.requests().isEmpty()) << "sent while the switch is off";
  EXPECT_FALSE(QSettings().contains("installReported")) << "an install not reported is not marked";

  analytics.setEnabled(true);
  ASSERT_TRUE(waitForRequests(1));
  EXPECT_EQ(QSettings().value("analyticsEnabled").toString(), "true");
  analytics.recordLaunch();
  ASSERT_TRUE(waitForRequests(2));
  analytics.recordInstall();
  analytics.recordInstall();  // once per installation
  ASSERT_TRUE(waitForRequests(3));
  EXPECT_EQ(QSettings().value("installReported").toString(), "true");
  analytics.setEnabled(true);  // unchanged: nothing sent
  analytics.setEnabled(false);
  EXPECT_EQ(QSettings().value("analyticsEnabled").toString(), "false");
  ASSERT_TRUE(waitForRequests(4));
  analytics.recordLaunch();
  QTest::qWait(300);

  EXPECT_EQ(events(server), QStringList({"analytics_opt_in", "app_launched", "app_installed", "analytics_opt_out"}));
  QSet<QString> ids;
  for (const auto& request : server.requests()) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/events");
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value("api_key").toString(), "phc_test_key");
    ids.insert(body.value("distinct_id").toString());
    const QJsonObject properties = body.value("properties").toObject();
    EXPECT_EQ(properties.value("app").toString(), "ambrel");
    EXPECT_EQ(properties.value("app_version").toString(), "1.4.0 (112)");
    // Only the two registered properties (and the anonymous-profile marker) travel.
    EXPECT_EQ(properties.keys(), QStringList({"app", "app_version", "person_profile"}));
  }
  EXPECT_EQ(ids.size(), 1);
  EXPECT_FALSE(ids.contains(QString()));

  // A second facade over the same installation starts from the stored switch and does not
  // report the install again.
  Analytics again(mockHost(server));
  EXPECT_FALSE(again.isEnabled());
  again.activate();
  again.setEnabled(true);
  ASSERT_TRUE(waitForRequests(5));
  again.recordInstall();
  QTest::qWait(300);
  EXPECT_EQ(events(server).mid(4), QStringList{"analytics_opt_in"});
}

TEST_F(AnalyticsTest, NoLaunchEventWithoutAcceptedTermsAndUnknownVersionParts) {
  QSettings().setValue("analyticsEnabled", true);
  Analytics analytics(mockHost(server));
  analytics.activate();
  analytics.recordLaunch();
  QTest::qWait(400);
  EXPECT_TRUE(server.requests().isEmpty());

  AnalyticsBuildInfo bare = mockHost(server);
  bare.version.clear();
  bare.build.clear();
  EXPECT_EQ(Analytics(bare).appVersion(), "? (?)");
  EXPECT_EQ(AnalyticsBuildInfo::compiled().scheme, "https");
}

}  // namespace

// The metrics switch can be flipped before the terms are accepted (the first-run wizard offers
// both on one page); it is stored at once, but nothing leaves until the terms are accepted.
TEST_F(AnalyticsTest, OptEventsWaitForAcceptedTerms) {
  Analytics analytics(mockHost(server));
  analytics.activate();
  ASSERT_TRUE(analytics.didSetup());
  analytics.setEnabled(true);
  EXPECT_EQ(QSettings().value("analyticsEnabled").toString(), "true");
  analytics.setEnabled(false);
  analytics.setEnabled(true);
  QTest::qWait(300);
  EXPECT_TRUE(server.requests().isEmpty());

  QSettings().setValue("termsAccepted", true);
  analytics.setEnabled(false);
  analytics.setEnabled(true);
  ASSERT_TRUE(waitForRequests(2));
  QTest::qWait(300);
  EXPECT_EQ(events(server), QStringList({"analytics_opt_out", "analytics_opt_in"}));
}
