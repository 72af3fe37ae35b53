#include "phone/view/phone_wiring.h"

#include <QPointer>

#include "cockpit/cockpit_poll.h"
#include "decisions/app_state.h"
#include "phone/mobile_server.h"
#include "phone/phone_server_switch.h"
#include "phone/view/mobile_monitor_web_view_controller.h"
#include "phone/view/mobile_pairing_window_controller.h"
#include "report/session_activity_recorder.h"
#include "report/view/report_inputs_binding.h"
#include "usage/usage_history_store.h"
#include "usage/usage_store.h"

namespace PhoneWiring {

std::unique_ptr<MobileServer> makeServer(const Sources& sources) {
  UsageStore* usage = sources.usage;
  MobileServer::Parts parts;
  parts.sources = MobileSnapshotAssembler::Sources::of(&sources.registry, &sources.live, &sources.fleet,
                                                      &sources.appState, usage, sources.permissions);
  QPointer<UsageStore> plan(usage);
  parts.usage.wake = [plan] {
    if (!plan) return;
    plan->history()->loadIfNeeded();
    plan->start();
  };
  parts.usage.report = ReportInputsBinding::from(sources.activity, usage ? usage->history() : nullptr, &sources.live, usage,
                                                 sources.groups);
  parts.appState = &sources.appState;
  parts.policy = &sources.policy;
  QPointer<CockpitPoll> poll(&sources.poll);
  parts.holdPoll = [poll](bool hold) {
    if (!poll) return;
    if (hold)
      poll->acquirePoll(CockpitPoll::PollHolder::mobileClients);
    else
      poll->releasePoll(CockpitPoll::PollHolder::mobileClients);
  };
  return std::make_unique<MobileServer>(std::move(parts));
}

void openPairing(MobilePairingWindowController& window, MobileServer* server, PhoneServerSwitch& phoneSwitch,
                 std::function<void(const QString&)> openMonitor) {
  QPointer<PhoneServerSwitch> on(&phoneSwitch);
  window.show(
      server, [on] { return on && on->isOn(); },
      [on](bool value) {
        if (on) on->setOn(value);
      },
      std::move(openMonitor));
}

WiringUndo wireMonitor(MobileMonitorWebViewController& monitor, std::function<void(const QString&)>& showMonitor) {
  showMonitor = [&monitor](const QString& address) { monitor.show(address); };
  return [&showMonitor] { showMonitor = nullptr; };
}

WiringUndo wire(PhoneServerSwitch& phoneSwitch, std::function<MobileServer*()> server,
                std::function<MobileServer*()> existing) {
  const auto stop = [existing] {
    if (MobileServer* running = existing()) running->stop();
  };
  const QMetaObject::Connection followed =
      QObject::connect(&phoneSwitch, &PhoneServerSwitch::switched, &phoneSwitch, [server, stop](bool on) {
        if (on)
          server()->start();
        else
          stop();
      });
  // The server's thread reads the stores through queued calls: it stops before they go.
  return WiringUndos::disconnecting({followed}, stop);
}

}  // namespace PhoneWiring
