// The tray menu's fleet monitor row: the "Show Fleet Monitor" switch and, beside it, the
// orientation popup ("Vertical"/"Horizontal"), disabled while the monitor is hidden. Both write
// the cockpit file's setting and follow it when it changes elsewhere. Main thread only.
#pragma once

class CockpitPrefs;
class QVBoxLayout;
class QWidget;

namespace FleetMenuRows {

void add(QWidget* section, QVBoxLayout* rows, CockpitPrefs& prefs);

}  // namespace FleetMenuRows
