// The fleet monitor wired into the app: its controller made over the cockpit's fleet, poll and
// layout, its preferences, the alert feed, the conflict detector (clearing the feed marks the
// current conflicts announced), the session float, the cockpit window's reveal and the app mark;
// the visibility setting's changes apply it, the orientation's and the cockpit's finished resolve
// passes refresh it, and it is applied once at start. The undo stops following all three and
// removes the panel. Main thread only.
#pragma once

#include <QImage>
#include <functional>

#include "kit/wiring_undo.h"

class AlertCenter;
class CardFleet;
class CockpitLayoutState;
class CockpitPoll;
class CockpitPrefs;
class ConflictDetector;
class FleetMonitorController;
class SessionFloatController;

namespace FleetMonitorWiring {

// The monitor holds the cockpit's three parts weakly (the cockpit's model may end them at quit,
// before the wiring comes apart); the rest outlive the wiring.
struct Parts {
  CardFleet& fleet;
  CockpitPoll& poll;
  CockpitLayoutState& layout;
  CockpitPrefs& prefs;
  AlertCenter& alerts;
  ConflictDetector& conflicts;
  SessionFloatController& sessionFloat;
  std::function<void()> revealCockpit;
  QImage appMark;
};

WiringUndo wire(Parts parts);

// Follows the settings and the resolve passes for a controller the caller owns (tests).
WiringUndo follow(FleetMonitorController& controller, CockpitPrefs& prefs, CockpitPoll& poll);

}  // namespace FleetMonitorWiring
