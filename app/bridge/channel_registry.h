// The app's reader of ~/.ambrel/sessions/, where each ferrule with a push endpoint publishes one
// record: the live channel sessions, newest start first. Records of processes that are gone are
// deleted, with their inject socket when it is one of ours. Every call lists the folder; a record
// whose file has not changed and whose writer still runs is not read again. Any thread.
#pragma once

#include <QList>
#include <QString>

#include "bridge/channel_session.h"

namespace ChannelRegistry {

// Seconds a process may have started after its record's `startedAt` and still be its writer.
inline constexpr double kStartSlackSeconds = 2.0;

// The live sessions of ~/.ambrel/sessions, newest `startedAt` first (stable). Never fails.
QList<ChannelSession> live();
// The same over another folder, with `stateFolder` as the home of the inject sockets (tests,
// fuzzers).
QList<ChannelSession> live(const QString& folder, const QString& stateFolder);

// One record file's bytes as a session, without the liveness test; nothing unless the three
// required fields are there with their types.
std::optional<ChannelSession> decode(const QByteArray& bytes);
// Whether a dead record's `inject` may be removed: exactly <stateFolder>/inject-<name>.sock with
// no "/" in the name, and lstat shows a socket owned by our uid. Links are never followed.
bool isOwnInjectSocket(const QString& path, const QString& stateFolder);
// kill(pid, 0) succeeds and, when the record has a start time, the process started no later than
// that plus kStartSlackSeconds (a reused pid is not the writer).
bool isLive(const ChannelSession& session, bool hasStartedAt);

}  // namespace ChannelRegistry
