#include <gtest/gtest.h>

#include <QSettings>
#include <memory>

#include "support/loopback_http_server.h"
#include "support/update_feed_fixture.h"
#include "support/test_env.h"
#include "shell/update_feed.h"
#include "shell/update_signature.h"
#include "shell/updater_controller.h"

namespace {

// Generous: a loaded CI machine may take long to schedule a socket thread or a child process.
using testenv::kSlowWait;

using updatetest::KeyPair;
using updatetest::feedXml;

class UpdaterTest : public ::testing::Test {
 protected:
  KeyPair keys;
  QByteArray package = "package bytes of the new version";
  LoopbackHttpServer server;
  QString installedPackage;

  std::unique_ptr<UpdaterController> makeController(const QString& version, const QByteArray& signature) {
    server.setHandler([this, version, signature](const LoopbackHttpServer::Request& r) {
      if (r.path == "/appcast.xml") return LoopbackHttpServer::Response{200, {}, feedXml(server.baseUrl(), version, signature)};
      if (r.path.startsWith("/pkg-")) return LoopbackHttpServer::Response{200, {}, package};
      return LoopbackHttpServer::Response{404, {}, {}};
    });
    QSettings settings;
    settings.setValue("updates.feedHost", QString("127.0.0.1:%1").arg(server.port()));
    settings.setValue("updates.publicKey", QString::fromLatin1(keys.publicKey.toBase64()));
    auto controller = std::make_unique<UpdaterController>();
    controller->controller().setCurrentVersion("0.1.0");
    controller->controller().setDownloadFolder(testenv::home() + "/updates");
    controller->controller().setInstaller([this](const QString& path, const UpdateItem&) { installedPackage = path; });
    return controller;
  }

  bool waitForCheck(UpdaterController& c) {
    return testenv::waitUntil([&] {
      const auto s = c.controller().state();
      return s != UpdateChecker::State::checking && s != UpdateChecker::State::idle;
    }, kSlowWait);
  }
};

TEST(UpdateFeedTest, VersionsAndAddresses) {
  EXPECT_EQ(UpdateFeed::compareVersions("1.10", "1.9"), 1);
  EXPECT_EQ(UpdateFeed::compareVersions("1.0", "1"), 0);
  EXPECT_EQ(UpdateFeed::compareVersions("0.9.9", "1.0"), -1);
  EXPECT_TRUE(UpdateFeed::isAllowedAddress(QUrl("https://updates.example.org/appcast.xml")));
  EXPECT_TRUE(UpdateFeed::isAllowedAddress(QUrl("http://127.0.0.1:8080/appcast.xml")));
  EXPECT_FALSE(UpdateFeed::isAllowedAddress(QUrl("http://updates.example.org/appcast.xml")));
  EXPECT_FALSE(UpdateFeed::isAllowedAddress(QUrl("file:///tmp/appcast.xml")));
  EXPECT_FALSE(UpdaterController::feedAddress(""));
  EXPECT_FALSE(UpdaterController::feedAddress("REPLACE_FEED_HOST"));
  EXPECT_EQ(UpdaterController::feedAddress("updates.example.org")->toString(),
            "https://updates.example.org/appcast.xml");
}

TEST_F(UpdaterTest, NoFeedMeansNoCheckAndNoTraffic) {
  auto controller = makeController("0.2.0", keys.sign(package));
  QSettings().remove("updates.feedHost");
  controller->controller().checkForUpdates(false);
  QTest::qWait(200);
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_EQ(controller->controller().state(), UpdateChecker::State::idle);
}

TEST_F(UpdaterTest, NewerSignedVersionIsOfferedAndInstalled) {
  auto controller = makeController("0.2.0", keys.sign(package));
  QSignalSpy offered(&controller->controller(), &UpdateChecker::updateAvailable);
  controller->checkForUpdates();
  ASSERT_TRUE(waitForCheck(*controller));
  ASSERT_EQ(controller->controller().state(), UpdateChecker::State::available)
      << controller->controller().lastError().toStdString();
  ASSERT_EQ(offered.size(), 1);
  EXPECT_EQ(offered.first().at(0).toString(), "0.2.0");
  controller->controller().installAvailable();  // no agent works: straight through
  EXPECT_TRUE(installedPackage.endsWith("ambrel-0.2.0.tar.gz"));
  EXPECT_FALSE(controller->hasPendingInstall());
}

TEST_F(UpdaterTest, BadSignatureAndOlderVersionsAreRefused) {
  auto tampered = makeController("0.2.0", keys.sign("other bytes"));
  tampered->checkForUpdates();
  ASSERT_TRUE(waitForCheck(*tampered));
  EXPECT_EQ(tampered->controller().state(), UpdateChecker::State::failed);
  EXPECT_FALSE(tampered->controller().available());

  auto older = makeController("0.0.5", keys.sign(package));
  older->checkForUpdates();
  ASSERT_TRUE(waitForCheck(*older));
  EXPECT_EQ(older->controller().state(), UpdateChecker::State::upToDate);
}

TEST_F(UpdaterTest, InstallIsHeldWhileAgentsWork) {
  int working = 2;
  UpdaterController::workingAgents() = [&] { return working; };
  auto controller = makeController("0.2.0", keys.sign(package));
  controller->setHoldCheckInterval(50);
  QStringList toasts;
  controller->showInfoToast = [&](const QString& text) { toasts << text; };
  controller->checkForUpdates();
  ASSERT_TRUE(waitForCheck(*controller));
  controller->controller().installAvailable();
  EXPECT_TRUE(controller->hasPendingInstall());
  EXPECT_EQ(controller->heldByAgents(), 2);
  ASSERT_EQ(toasts.size(), 1);
  EXPECT_TRUE(toasts.first().contains("2"));
  EXPECT_TRUE(installedPackage.isEmpty());

  working = 1;
  ASSERT_TRUE(testenv::waitUntil([&] { return controller->heldByAgents() == 1; }, kSlowWait));
  EXPECT_TRUE(installedPackage.isEmpty());
  working = 0;
  ASSERT_TRUE(testenv::waitUntil([&] { return !installedPackage.isEmpty(); }, kSlowWait));
  EXPECT_EQ(controller->heldByAgents(), 0);
  EXPECT_FALSE(controller->hasPendingInstall());
  UpdaterController::workingAgents() = [] { return 0; };
}

TEST_F(UpdaterTest, InstallNowWhileHeldInstallsAtOnce) {
  UpdaterController::workingAgents() = [] { return 3; };
  auto controller = makeController("0.2.0", keys.sign(package));
  controller->checkForUpdates();
  ASSERT_TRUE(waitForCheck(*controller));
  controller->controller().installAvailable();
  ASSERT_TRUE(controller->hasPendingInstall());
  controller->installNow();
  EXPECT_FALSE(installedPackage.isEmpty());
  EXPECT_EQ(controller->heldByAgents(), 0);
  UpdaterController::workingAgents() = [] { return 0; };
}

}  // namespace
