// The cockpit's global controls over a real phone server on loopback and a real window watch: the
// pairing button's active look and its tooltip follow the server, the bell's the alarm, and the
// tooltips follow the interface language; a window made after the server still follows it.
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

#include "alerts/window_watch.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/view/cockpit_global_controls.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_window_view.h"
#include "kit/localization_manager.h"
#include "kit/widgets/icon_button.h"
#include "phone/mobile_server.h"

namespace {

std::unique_ptr<MobileServer> loopbackServer(QString address = QStringLiteral("127.0.0.1")) {
  MobileServer::Parts parts;
  parts.addresses = [address] {
    return address.isEmpty() ? QList<LanCandidate>() : QList<LanCandidate>{{"eth-test", address}};
  };
  parts.port = 0;
  return std::make_unique<MobileServer>(std::move(parts));
}

TEST(CockpitGlobalControlsRow, ThePairingButtonAndTheBellShowTheirStatesAndTheirTooltipsFollow) {
  CockpitStore store;
  WindowWatch watch;
  CockpitGlobalControls controls(&store, &watch);
  std::unique_ptr<MobileServer> server = loopbackServer();
  std::unique_ptr<MobileServer> unbound = loopbackServer(QString());
  const struct {
    const char* state;
    std::function<void()> step;
    bool pairingActive;
    QString pairingTip;
    bool bellActive;
    QString bellTip;
  } rows[] = {
      {"no server yet", [] {}, false, "Pair a phone", false, "Alarm and notification channels"},
      {"a stopped server", [&] { controls.followPhoneServer(server.get()); }, false, "Pair a phone", false,
       "Alarm and notification channels"},
      {"the server running", [&] { server->start(); }, true, "Phone monitor is on — pair a phone", false,
       "Alarm and notification channels"},
      {"the alarm armed", [&] {
         watch.setLastKnownResetAt(QDateTime::currentDateTime().addSecs(3600));
         watch.armIfPending();
       }, true, "Phone monitor is on — pair a phone", true, "Alarm and notification channels"},
      {"in Portuguese", [] { LocalizationManager::shared().setCurrentLanguage(UILanguage::portuguese); }, true,
       "Monitor do celular ligado — parear um celular", true, "Alarme e canais de notificação"},
      {"back in English", [] { LocalizationManager::shared().setCurrentLanguage(UILanguage::english); }, true,
       "Phone monitor is on — pair a phone", true, "Alarm and notification channels"},
      {"the server stopped", [&] { server->stop(); }, false, "Pair a phone", true, "Alarm and notification channels"},
      {"the alarm disarmed", [&] { watch.disarm(); }, false, "Pair a phone", false, "Alarm and notification channels"},
      {"a server whose start failed", [&] {
         controls.followPhoneServer(unbound.get());
         unbound->start();
       }, false, "Pair a phone", false, "Alarm and notification channels"},
      {"a server started, then gone", [&] {
         server->start();
         controls.followPhoneServer(server.get());
         server.reset();
       }, false, "Pair a phone", false, "Alarm and notification channels"},
  };
  for (const auto& row : rows) {
    row.step();
    EXPECT_EQ(controls.pairing()->isActive(), row.pairingActive) << row.state;
    EXPECT_EQ(controls.pairing()->toolTip(), row.pairingTip) << row.state;
    EXPECT_EQ(controls.bell()->isActive(), row.bellActive) << row.state;
    EXPECT_EQ(controls.bell()->toolTip(), row.bellTip) << row.state;
  }
}

TEST(CockpitGlobalControlsRow, AWindowMadeAfterTheServerFollowsIt) {
  CockpitOverlayController controller;
  WindowWatch watch;
  std::unique_ptr<MobileServer> server = loopbackServer();
  controller.followPhoneServer(server.get());
  server->start();
  ASSERT_TRUE(server->isRunning());
  controller.show(nullptr, nullptr, &watch, false);
  CockpitGlobalControls* controls = controller.windowView()->globalControls();
  EXPECT_TRUE(controls->pairing()->isActive());
  server->stop();
  EXPECT_FALSE(controls->pairing()->isActive());
  EXPECT_EQ(controls->pairing()->toolTip(), "Pair a phone");
  controller.closeWindow();
}

}  // namespace
