// The hooks through which the lower floors (kit, platform, the features' models) reach the app's
// widgets, the desktop's services and the cockpit: every process-wide hook the app sets is set
// here, and nowhere else. The composition root installs them (install() and installForApp() first
// of all, the cockpit's once its store exists, the others as their objects are made, each undone
// at teardown); the preview tools call install() for the widget and desktop hooks. Main thread
// only, with a QApplication.
#pragma once

#include <QString>
#include <functional>

#include "kit/wiring_undo.h"

class ActuationLayer;
class CockpitStore;
class ConflictDetector;
class GestureHUDController;
class WorkGroupStore;

namespace AppHooks {

// The widget and desktop hooks; later calls do nothing.
void install();

// The hooks only the app's own run needs, before its first store loads: the toast of a store set
// aside as unreadable, the first workspace's folders from the cockpit's saved cards, the
// supervisor's gateways, the conflict alerts into the alert feed, the desktop's sound settings,
// the updater's info toast, and the login question held until the first run is completed. Each
// call installs them again.
void installForApp();

// Points the agent bridge's cockpit hooks at `store` (its running agent cards as targets, raw
// typing into one running card) and the updater's count of working agents at its fleet. The
// store is held weakly: once it is gone they answer as if no cockpit ran. A later call replaces
// the earlier store. The undo leaves the bridge with no cockpit and the updater with no agent.
WiringUndo installCockpitSeams(CockpitStore& store);

// The conflict detector reads the user's work groups from `groups`; the undo leaves it none.
WiringUndo installConflictGroups(ConflictDetector& conflicts, WorkGroupStore& groups);

// Synthetic input and the global hot keys go through `layer`; the undo takes it away from both.
WiringUndo installInputLayer(ActuationLayer& layer);

// Our own captures keep the HUD's windows in the shot while it asks to be kept; the undo removes
// the rule.
WiringUndo installCaptureRule(GestureHUDController& hud);

// Desktop notifications go through the session bus; a click on one runs `activate`. The undo
// leaves clicks doing nothing.
WiringUndo installNotifier(std::function<void()> activate);

// The toast text of a store set aside as unreadable: the store's file name and its copy's.
QString storeUnreadableText(const QString& store, const QString& aside);

}  // namespace AppHooks
