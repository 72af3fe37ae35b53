// The phone server and its pairing window: the server is made on first use over the cockpit
// store, the app state, the usage store, the permissions centre and the activity recorder; the
// cockpit's pairing button opens the window, whose switch is the phone server's switch.
#include "shell/app_container.h"

#include <QPointer>

#include "cockpit/cockpit_store.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "phone/mobile_server.h"
#include "phone/view/mobile_pairing_window_controller.h"
#include "report/session_activity_recorder.h"
#include "settings/permissions_center.h"
#include "shell/report_inputs_binding.h"
#include "usage/usage_history_store.h"
#include "usage/usage_store.h"

MobileServer* AppContainer::mobileServer() {
  if (mobileServer_) return mobileServer_.get();
  CockpitStore* cockpit = &cockpitOverlay_->store();
  UsageStore* usage = usage_.get();
  QPointer<PermissionsCenter> permissions(permissionsCenter_.get());
  MobileServer::Parts parts;
  parts.sources = MobileSnapshotAssembler::Sources::of(&cockpit->registry(), &cockpit->live(), &cockpit->fleet(),
                                                      appState_.get(), usage, [permissions] {
    return permissions ? permissions->counted() : QList<PermState>(5, PermState::notRequested);
  });
  QPointer<UsageStore> plan(usage);
  parts.usage.wake = [plan] {
    if (!plan) return;
    plan->history()->loadIfNeeded();
    plan->start();
  };
  parts.usage.report = ReportInputsBinding::from(activity_.get(), usage ? usage->history() : nullptr, cockpit, usage);
  parts.appState = appState_.get();
  parts.policy = policy_.get();
  QPointer<CockpitStore> store(cockpit);
  parts.holdPoll = [store](bool hold) {
    if (!store) return;
    if (hold) store->poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);
    else store->poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
  };
  mobileServer_ = std::make_unique<MobileServer>(std::move(parts));
  return mobileServer_.get();
}

void AppContainer::openMobilePairing() {
  if (!mobilePairingWindow_) mobilePairingWindow_ = std::make_unique<MobilePairingWindowController>();
  QPointer<AppContainer> self(this);
  mobilePairingWindow_->show(
      mobileServer(), [self] { return self && self->phoneServerSwitch_->isOn(); },
      [self](bool on) {
        if (self) self->phoneServerSwitch_->setOn(on);
      });
}

void AppContainer::installPhonePairing() {
  cockpitOverlay_->slots.openMobilePairing = [this] { openMobilePairing(); };
}
