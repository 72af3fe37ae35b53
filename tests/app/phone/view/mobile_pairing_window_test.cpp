#include "phone/view/mobile_pairing_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include "cockpit/cockpit_store.h"
#include "cockpit/view/cockpit_global_controls.h"
#include "kit/widgets/icon_button.h"
#include "phone/mobile_pairing_token.h"
#include "phone/mobile_server.h"
#include "phone/qr_code.h"
#include "phone/view/mobile_pairing_window_controller.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QScreen>

namespace {

TEST(MobilePairingWindow, TheSwitchRunsTheServerAndTheButtonCopiesTheAddressAsASecret) {
  MobileServer::Parts parts;
  parts.addresses = [] { return QList<LanCandidate>{{"eth-test", "127.0.0.1"}}; };
  parts.port = 0;
  MobileServer server(std::move(parts));
  bool enabled = false;
  MobilePairingWindow window(&server, [&] { return enabled; }, [&](bool on) {
    enabled = on;
    if (on) server.start();
    else server.stop();
  });
  // Off, the address the next start binds can already be copied and scanned.
  EXPECT_TRUE(window.copyButton()->isEnabled());
  EXPECT_EQ(window.status()->text(), "The phone server is off");
  window.serverSwitch()->click();
  ASSERT_TRUE(server.isRunning());
  EXPECT_EQ(window.status()->text(), QStringLiteral("running on 127.0.0.1:%1").arg(server.port()));
  EXPECT_TRUE(window.serverSwitch()->isChecked());
  window.copyButton()->click();
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->text(), QStringLiteral("http://127.0.0.1:%1/?token=%2")
                                .arg(server.port())
                                .arg(QString::fromLatin1(*server.token().current())));
  EXPECT_EQ(copied->data("x-kde-passwordManagerHint"), "secret");
  window.serverSwitch()->click();
  EXPECT_FALSE(enabled);
  EXPECT_FALSE(server.isRunning());
  EXPECT_EQ(window.status()->text(), "The phone server is off");
}

TEST(MobilePairingWindow, AFailedStartShowsItsError) {
  MobileServer::Parts parts;
  parts.addresses = [] { return QList<LanCandidate>(); };
  MobileServer server(std::move(parts));
  MobilePairingWindow window(&server, [] { return true; }, [&](bool) { server.start(); });
  server.start();
  EXPECT_EQ(window.status()->text(), "No local network address: connect to a network first");
}

TEST(CockpitPairingButton, IsEnabledByItsActionAndCallsIt) {
  CockpitStore store;
  CockpitGlobalControls controls(&store, nullptr);
  EXPECT_FALSE(controls.pairing()->isEnabled());
  int opened = 0;
  controls.setPairingAction([&] { ++opened; });
  controls.resize(400, 40);
  controls.show();
  ASSERT_TRUE(controls.pairing()->isEnabled());
  QTest::mouseClick(controls.pairing(), Qt::LeftButton, {}, controls.pairing()->rect().center());
  EXPECT_EQ(opened, 1);
}


// A pairing window over a server with one loopback candidate (none when `address` is empty).
struct PairingRig {
  explicit PairingRig(QString address = QStringLiteral("127.0.0.1")) {
    MobileServer::Parts parts;
    parts.addresses = [address] {
      return address.isEmpty() ? QList<LanCandidate>() : QList<LanCandidate>{{"eth-test", address}};
    };
    parts.port = 0;
    server = std::make_unique<MobileServer>(std::move(parts));
    window = std::make_unique<MobilePairingWindow>(
        server.get(), [this] { return enabled; },
        [this](bool on) {
          enabled = on;
          if (on) server->start();
          else server->stop();
        },
        [this](const QString& url) { opened << url; });
  }
  std::unique_ptr<MobileServer> server;
  std::unique_ptr<MobilePairingWindow> window;
  bool enabled = false;
  QStringList opened;
};

qreal codeOpacity(const MobilePairingWindow& window) {
  return static_cast<QGraphicsOpacityEffect*>(window.code()->graphicsEffect())->opacity();
}

TEST(MobilePairingWindow, ShowsTheAddressAsACodeDimmedWhileTheServerIsOff) {
  PairingRig rig;
  ASSERT_FALSE(rig.window->address().isEmpty());
  EXPECT_FALSE(rig.window->code()->pixmap().isNull());
  EXPECT_EQ(codeOpacity(*rig.window), 0.35);
  EXPECT_FALSE(rig.window->offCaption()->isHidden());
  rig.window->serverSwitch()->click();
  ASSERT_TRUE(rig.server->isRunning());
  EXPECT_EQ(codeOpacity(*rig.window), 1.0);
  EXPECT_TRUE(rig.window->offCaption()->isHidden());
  // The address carries the bound port and the current token, as the code does.
  EXPECT_EQ(rig.window->address(), *rig.server->pairingAddress());
  EXPECT_EQ(rig.window->code()->pixmap().toImage(),
            QrCode::image(rig.window->address(), MobilePairingWindow::kCodeSide, rig.window->devicePixelRatioF())
                ->convertToFormat(rig.window->code()->pixmap().toImage().format()));
  rig.window->openMonitorButton()->click();
  EXPECT_EQ(rig.opened, QStringList{rig.window->address()});
}

// "Open Monitor" with the server off would open the page of a server that is not there: the button
// says it switches the server on, does so, and opens the monitor at the running server's address;
// a server that cannot start opens nothing, then or at a later start.
TEST(MobilePairingWindow, WithTheServerOffOpenMonitorSwitchesItOnAndOpensOnceItRuns) {
  PairingRig rig;
  ASSERT_FALSE(rig.server->isRunning());
  EXPECT_EQ(rig.window->openMonitorButton()->text(), "Switch On and Open Monitor");
  EXPECT_FALSE(rig.window->openMonitorButton()->toolTip().isEmpty());
  rig.window->openMonitorButton()->click();
  ASSERT_TRUE(rig.server->isRunning());
  EXPECT_TRUE(rig.enabled);
  EXPECT_TRUE(rig.window->serverSwitch()->isChecked());
  EXPECT_EQ(rig.opened, QStringList{*rig.server->pairingAddress()});
  EXPECT_TRUE(rig.opened.first().contains(QStringLiteral(":%1/").arg(rig.server->port()))) << "the bound port";
  EXPECT_EQ(rig.window->openMonitorButton()->text(), "Open Monitor");
  rig.window->openMonitorButton()->click();
  EXPECT_EQ(rig.opened.size(), 2);

  // The port is taken: the start fails, its error shows, and nothing opens.
  QTcpServer taken;
  ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
  MobileServer::Parts parts;
  parts.addresses = [] { return QList<LanCandidate>{{"eth-test", "127.0.0.1"}}; };
  parts.port = taken.serverPort();
  MobileServer blocked(std::move(parts));
  bool enabled = false;
  QStringList opened;
  MobilePairingWindow window(&blocked, [&] { return enabled; }, [&](bool on) {
    enabled = on;
    if (on) blocked.start();
    else blocked.stop();
  }, [&](const QString& url) { opened << url; });
  window.openMonitorButton()->click();
  EXPECT_FALSE(blocked.isRunning());
  EXPECT_TRUE(blocked.lastError().has_value());
  EXPECT_TRUE(opened.isEmpty());
  window.serverSwitch()->click();
  taken.close();
  window.serverSwitch()->click();
  ASSERT_TRUE(blocked.isRunning());
  EXPECT_TRUE(opened.isEmpty()) << "a later start by the switch opens nothing by itself";
}

TEST(MobilePairingWindow, ANewTokenChangesTheAddressAtOnce) {
  PairingRig rig;
  const QString before = rig.window->address();
  const QByteArray old = *rig.server->token().current();
  rig.window->regenerateButton()->click();
  EXPECT_NE(rig.window->address(), before);
  EXPECT_FALSE(rig.window->address().contains(QString::fromLatin1(old)));
  EXPECT_TRUE(rig.window->address().endsWith(QString::fromLatin1(*rig.server->token().current())));
}

TEST(MobilePairingWindow, WithoutANetworkThereIsNoCodeAndTheActionsAreOff) {
  PairingRig rig{QString()};
  EXPECT_TRUE(rig.window->address().isEmpty());
  EXPECT_TRUE(rig.window->code()->pixmap().isNull());
  EXPECT_EQ(rig.window->code()->text(), "No network");
  EXPECT_FALSE(rig.window->copyButton()->isEnabledTo(rig.window.get()));
  rig.window->openMonitorButton()->click();
  EXPECT_TRUE(rig.opened.isEmpty());
}

TEST(MobilePairingWindow, ASecondCopyDoesNotHoldTheCopiedLabelLonger) {
  PairingRig rig;
  rig.window->copyButton()->click();
  EXPECT_EQ(rig.window->copyButton()->text(), "Copied");
  QElapsedTimer clock;
  clock.start();
  QTest::qWait(1200);
  rig.window->copyButton()->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), rig.window->address());
  // Back within the first copy's interval, not the second's.
  QTRY_COMPARE_WITH_TIMEOUT(rig.window->copyButton()->text(), QStringLiteral("Copy Address"), 30000);
  EXPECT_LT(clock.elapsed(), 1200 + MobilePairingWindow::kCopiedMs);
}

TEST(MobilePairingWindowController, CentresOnTheWorkAreaAtEveryShow) {
  const QRect area(100, 50, 1000, 800);
  EXPECT_EQ(MobilePairingWindowController::centredIn(area, QSize(320, 400)), QPoint(440, 250));
  EXPECT_EQ(MobilePairingWindowController::centredIn(area, QSize(1200, 800)), QPoint(0, 50));
  MobileServer::Parts parts;
  parts.addresses = [] { return QList<LanCandidate>{{"eth-test", "127.0.0.1"}}; };
  MobileServer server(std::move(parts));
  MobilePairingWindowController controller;
  controller.show(&server, [] { return false; }, [](bool) {});
  MobilePairingWindow* window = controller.window();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width(), 320);
  window->move(0, 0);
  controller.show(&server, [] { return false; }, [](bool) {});
  EXPECT_EQ(controller.window(), window);
  EXPECT_EQ(window->pos(), MobilePairingWindowController::centredIn(QGuiApplication::primaryScreen()->availableGeometry(),
                                                                   window->frameGeometry().size()));
}

}  // namespace
