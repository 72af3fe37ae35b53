// The hooks through which the lower floors (kit, platform, the features' models) reach the app's
// widgets, the desktop's services and the cockpit, installed once per process before the first
// window (the cockpit's once its store exists). The composition root installs them; the preview
// tools do too.
#pragma once

class CockpitStore;

namespace AppHooks {

// Installs every hook; later calls do nothing. Main thread only, with a QApplication.
void install();

// Points the agent bridge's cockpit hooks at `store`: its running agent cards as targets, and raw
// typing into one running card. The store is held weakly: once it is gone they answer as if no
// cockpit ran. A later call replaces the earlier store. Main thread only.
void installCockpitSeams(CockpitStore& store);

}  // namespace AppHooks
