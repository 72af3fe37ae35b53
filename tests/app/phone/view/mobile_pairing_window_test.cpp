#include "phone/view/mobile_pairing_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "cockpit/cockpit_store.h"
#include "cockpit/view/cockpit_global_controls.h"
#include "kit/widgets/cockpit_header_icon_button.h"
#include "phone/mobile_pairing_token.h"
#include "phone/mobile_server.h"
#include "support/test_env.h"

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
  EXPECT_FALSE(window.copyButton()->isEnabled());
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

}  // namespace
