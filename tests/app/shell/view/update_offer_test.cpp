// What the user sees of the update client through the composition root: the offer of a verified
// newer version, installed from the offer, and the outcome of the user's own check, against a
// feed on 127.0.0.1.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "kit/toaster.h"
#include "shell/view/update_offer_dialog.h"
#include "shell/app_container.h"
#include "kit/localization_manager.h"
#include "support/loopback_http_server.h"
#include "shell/updater_controller.h"
#include "support/test_env.h"
#include "support/update_feed_fixture.h"

namespace {

using testenv::kSlowWait;

class UpdateOfferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  }

  // Publishes `version` with `signature` and points the settings at the feed.
  void publish(const QString& version, const QByteArray& signature) {
    server_.setHandler([this, version, signature](const LoopbackHttpServer::Request& r) {
      if (r.path == "/appcast.xml")
        return LoopbackHttpServer::Response{200, {}, updatetest::feedXml(server_.baseUrl(), version, signature)};
      if (r.path.startsWith("/pkg-")) return LoopbackHttpServer::Response{200, {}, package_};
      return LoopbackHttpServer::Response{404, {}, {}};
    });
    QSettings().setValue("updates.feedHost", QString("127.0.0.1:%1").arg(server_.port()));
  }

  void prepare(AppContainer& container) {
    UpdateChecker& checker = container.updater()->controller();
    checker.setPublicKey(keys_.publicKey);
    checker.setCurrentVersion("0.1.0");
    checker.setDownloadFolder(testenv::home() + "/updates");
    checker.setInstaller([this](const QString& path, const UpdateItem&) { installed_ = path; });
  }

  updatetest::KeyPair keys_;
  QByteArray package_ = "package bytes of the new version";
  LoopbackHttpServer server_;
  QString installed_;
  QTemporaryDir noHelper_;
};

TEST_F(UpdateOfferTest, NewerSignedVersionIsOfferedAndInstallsFromTheOffer) {
  publish("0.2.0", keys_.sign(package_));
  AppContainer container(noHelper_.path());
  prepare(container);
  container.updater()->checkForUpdates();
  ASSERT_TRUE(testenv::waitUntil([&] { return container.updateOffer() && container.updateOffer()->isVisible(); },
                                 kSlowWait))
      << container.updater()->controller().lastError().toStdString();
  UpdateOfferDialog* offer = container.updateOffer();
  EXPECT_EQ(offer->messageLabel()->text(), QStringLiteral("Ambrel 0.2.0 is available (you have 0.1.0)."));
  EXPECT_EQ(offer->messageLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(offer->notesView()->toPlainText(), QStringLiteral("fixes"));
  EXPECT_TRUE(installed_.isEmpty());

  offer->installButton()->click();
  EXPECT_TRUE(installed_.endsWith("ambrel-0.2.0.tar.gz")) << installed_.toStdString();
  EXPECT_TRUE(testenv::waitUntil([&] { return !container.updateOffer(); }, kSlowWait));
}

TEST_F(UpdateOfferTest, OfferIsHeldWhileAgentsWork) {
  publish("0.2.0", keys_.sign(package_));
  AppContainer container(noHelper_.path());
  prepare(container);
  // The container points the updater at its cockpit store; the test stands in for the store.
  UpdaterController::workingAgents() = [] { return 2; };
  container.updater()->checkForUpdates();
  ASSERT_TRUE(testenv::waitUntil([&] { return container.updateOffer() != nullptr; }, kSlowWait));
  container.updateOffer()->installButton()->click();
  EXPECT_TRUE(installed_.isEmpty());
  EXPECT_TRUE(container.updater()->hasPendingInstall());
  EXPECT_EQ(container.updater()->heldByAgents(), 2);
  UpdaterController::workingAgents() = [] { return 0; };
  container.updater()->installNow();
  EXPECT_FALSE(installed_.isEmpty());
}

TEST_F(UpdateOfferTest, UsersCheckTellsTheOutcomeAndOffersNothingUnverified) {
  struct Case {
    const char* name;
    bool feed;
    QString version;
    bool goodSignature;
    QString toast;
  };
  const QList<Case> cases{
      {"no feed", false, "0.2.0", true, "Updates are not configured for this build."},
      {"older version", true, "0.0.5", true, "Ambrel is up to date."},
      {"same version", true, "0.1.0", true, "Ambrel is up to date."},
      {"bad signature", true, "0.2.0", false, "Could not check for updates."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    publish(c.version, c.goodSignature ? keys_.sign(package_) : keys_.sign("other bytes"));
    if (!c.feed) QSettings().remove("updates.feedHost");
    AppContainer container(noHelper_.path());
    prepare(container);
    QSignalSpy presented(&Toaster::shared(), &Toaster::presented);
    container.updater()->checkForUpdates();
    ASSERT_TRUE(testenv::waitUntil([&] { return presented.count() >= 1; }, kSlowWait));
    EXPECT_EQ(presented.first().first().toString(), c.toast);
    EXPECT_EQ(container.updateOffer(), nullptr);
    EXPECT_FALSE(container.updater()->controller().available());
    if (!c.feed) {
      EXPECT_TRUE(server_.requests().isEmpty());
    }
  }
}

}  // namespace
