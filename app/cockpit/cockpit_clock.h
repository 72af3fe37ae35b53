// The time the cockpit's parts judge cards at: the store's `clock` seam when a test installs one,
// else the wall clock. A value type; read on the main thread.
#pragma once

#include <QDateTime>
#include <functional>

using CockpitClock = std::function<QDateTime()>;

inline QDateTime cockpitNow(const CockpitClock& clock) { return clock ? clock() : QDateTime::currentDateTime(); }
