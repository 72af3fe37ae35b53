// The fleet monitor wired into the app: its controller made over the cockpit's parts, its
// preferences, the session float, the cockpit window's reveal and the app mark; the visibility
// setting's changes apply it, the orientation's and the cockpit's finished resolve passes refresh
// it, and it is applied once at start. The undo stops following all three and removes the panel.
// Main thread only.
#pragma once

#include <QImage>
#include <functional>

#include "cockpit/card_view_parts.h"
#include "kit/wiring_undo.h"

class CockpitPrefs;
class FleetMonitorController;
class SessionFloatController;

namespace FleetMonitorWiring {

WiringUndo wire(const CardViewParts& cockpit, CockpitPrefs& prefs, SessionFloatController& sessionFloat,
                std::function<void()> revealCockpit, const QImage& appMark);

// Follows the settings and the resolve passes for a controller the caller owns (tests).
WiringUndo follow(FleetMonitorController& controller, CockpitPrefs& prefs, CockpitPoll& poll);

}  // namespace FleetMonitorWiring
