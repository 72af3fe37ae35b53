// Orientation of the edge-docked fleet panel.
#pragma once

enum class MonitorOrientation { vertical, horizontal };
