// The hooks through which the lower floors (kit, platform, the features' models) reach the app's
// widgets and the desktop's services, installed once per process before the first window. The
// composition root installs them; the preview tools do too.
#pragma once

namespace AppHooks {

// Installs every hook; later calls do nothing. Main thread only, with a QApplication.
void install();

}  // namespace AppHooks
