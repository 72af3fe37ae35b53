// Finds the terminal application that hosts a channel session: walks up from the session's
// process (its ferrule) through its parents in /proc, at most 12 steps and never to a pid below 2,
// and takes the nearest ancestor that owns a top-level window on the display. A pid that was
// recycled (the process started more than 2 s after the session record says) gives nothing.
// `ancestors` reads only /proc and may run on any thread; `hostAmong` is pure.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace TerminalHostFinder {

constexpr int kMaxSteps = 12;
constexpr double kStartSlackSeconds = 2.0;

// The parents of `pid`, nearest first (its own pid left out); empty when the process is gone or
// started later than `startedAt` plus the slack.
QList<qint32> ancestors(qint32 pid, const QDateTime& startedAt);
// The first of `ancestors` that owns a window in `windowOwners`, or nothing.
std::optional<qint32> hostAmong(const QList<qint32>& ancestors, const QHash<qint32, QString>& windowOwners);

}  // namespace TerminalHostFinder
