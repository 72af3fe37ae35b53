#include "fleet/view/fleet_monitor_wiring.h"

#include <QPointer>
#include <memory>

#include "alerts/alert_center.h"
#include "card/view/session_float_controller.h"
#include "cockpit/card_fleet.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_prefs.h"
#include "fleet/view/fleet_monitor_controller.h"
#include "groups/conflict_detector.h"

namespace FleetMonitorWiring {

WiringUndo follow(FleetMonitorController& controller, CockpitPrefs& prefs, CockpitPoll& poll) {
  QPointer<FleetMonitorController> monitor(&controller);
  const QMetaObject::Connection visible = QObject::connect(&prefs, &CockpitPrefs::fleetMonitorVisibleChanged, &controller,
                                                           [monitor] { if (monitor) monitor->apply(); });
  const QMetaObject::Connection orientation = QObject::connect(
      &prefs, &CockpitPrefs::fleetMonitorOrientationChanged, &controller, [monitor] { if (monitor) monitor->refresh(); });
  std::function<void()> before = poll.onResolved;
  poll.onResolved = [monitor, before] {
    if (before) before();
    if (monitor) monitor->refresh();
  };
  QPointer<CockpitPoll> ticker(&poll);
  return WiringUndos::disconnecting({visible, orientation}, [ticker, before] {
    if (ticker) ticker->onResolved = before;
  });
}

WiringUndo wire(Parts parts) {
  FleetMonitorParts monitor;
  monitor.fleet = &parts.fleet;
  monitor.poll = &parts.poll;
  monitor.layout = &parts.layout;
  monitor.prefs = &parts.prefs;
  monitor.alerts = &parts.alerts;
  monitor.sessionFloat = &parts.sessionFloat;
  monitor.revealCockpit = std::move(parts.revealCockpit);
  monitor.appMark = parts.appMark;
  monitor.acknowledgeConflicts = [conflicts = &parts.conflicts](const QDateTime& now) {
    conflicts->acknowledgeCurrentConflicts(now);
  };
  // Owned by the undo, which removes the panel when the wiring comes apart.
  auto controller = std::make_shared<std::unique_ptr<FleetMonitorController>>(
      std::make_unique<FleetMonitorController>(std::move(monitor)));
  WiringUndo followed = follow(**controller, parts.prefs, parts.poll);
  (*controller)->apply();
  return [controller, followed] {
    followed();
    controller->reset();
  };
}

}  // namespace FleetMonitorWiring
