// The state a Teams sidebar row shows for an agent session: closed (not running), idle, working
// or waiting for the user, read from the live sessions of the last tick, or asleep when the row's
// card is asleep (as the navigator shows it: not running, waking on a click). Pure; main thread.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "live/live_session.h"

enum class EstadoDaSessao { closed, idle, working, waiting, asleep };

namespace SessionState {

// Closed when `inativo`; idle without a session id or a live session of that id; else waiting
// when the live session waits (whatever its tempo), working when it works, idle otherwise.
EstadoDaSessao estado(const std::optional<QString>& sessionId, bool inativo, const QList<LiveSession>& live);
// The same state from the live session already found for the id (none: idle).
EstadoDaSessao estado(bool inativo, const LiveSession* live);
// A row whose card is asleep shows that first; otherwise as above.
EstadoDaSessao estado(bool cardAsleep, bool inativo, const LiveSession* live);
// The tooltip key of each state.
QString helpKey(EstadoDaSessao estado);

}  // namespace SessionState
