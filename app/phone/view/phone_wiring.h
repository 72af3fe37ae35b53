// The phone server and its pairing window: the server made over the cockpit's parts, the open
// decisions, the policy, the usage store, the permissions' states, the activity recorder and the work groups; the
// pairing window's switch bound to the phone server's switch, which starts and stops the server.
// Main thread only.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "kit/wiring_undo.h"
#include "settings/perm_state.h"

class AppState;
class CardFleet;
class CardRegistry;
class CockpitPoll;
class LiveMatching;
class MobileMonitorWebViewController;
class MobilePairingWindowController;
class MobileServer;
class PhoneServerSwitch;
class Policy;
class SessionActivityRecorder;
class UsageStore;
class WorkGroupStore;

namespace PhoneWiring {

struct Sources {
  CardRegistry& registry;
  LiveMatching& live;
  CardFleet& fleet;
  CockpitPoll& poll;
  AppState& appState;
  const Policy& policy;
  UsageStore* usage;
  SessionActivityRecorder* activity;
  WorkGroupStore* groups;  // outlives the server
  std::function<QList<PermState>()> permissions;
};

std::unique_ptr<MobileServer> makeServer(const Sources& sources);

// Shows the pairing window over `server`, its switch being `phoneSwitch`; its "Open Monitor"
// hands the pairing address to `openMonitor`.
void openPairing(MobilePairingWindowController& window, MobileServer* server, PhoneServerSwitch& phoneSwitch,
                 std::function<void(const QString& address)> openMonitor);

// Points the shell's `showMonitor` at `monitor`; the undo clears it.
WiringUndo wireMonitor(MobileMonitorWebViewController& monitor, std::function<void(const QString&)>& showMonitor);

// The switch on starts the server `server` makes (on first use); off stops the one `existing`
// answers, if any. The undo stops following the switch and stops the server.
WiringUndo wire(PhoneServerSwitch& phoneSwitch, std::function<MobileServer*()> server,
                std::function<MobileServer*()> existing);

}  // namespace PhoneWiring
