// The agent sessions running on this machine, read from the agent's own files: one JSON file per
// agent process in ~/.claude/sessions/, and one messaging socket per process in the "cc-socks"
// folder of the runtime folder. Read-only; nothing is kept between calls, so one instance may be
// used from any single thread (owners call it off the main thread and hand the values back).
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "live/live_session.h"

class SessionRegistry {
 public:
  // A session file's "startedAt" may differ from the kernel's start time by this much.
  static constexpr qint64 kStartToleranceSeconds = 120;

  // Every live agent session, newest start first (stable for equal starts). Never fails.
  QList<LiveSession> snapshot() const;
  // The live session of that agent session id (the newest start when several), or nothing.
  std::optional<LiveSession> find(const QString& sessionId) const;
  // Sockets "<pid>.sock" of live processes that are not among `known`, in listing order.
  QList<PendingSession> pending(const QList<LiveSession>& known) const;

  // One session file, or nothing when it cannot be read or lacks a required key.
  static std::optional<LiveSession> parse(const QString& path);
  // The kernel's start time of the process, or nothing.
  static std::optional<QDateTime> processStart(qint32 pid);
  // $XDG_RUNTIME_DIR/cc-socks, or /tmp/cc-socks when the variable is unset or empty.
  static QString socketsDir();
  // ~/.claude/sessions
  static QString sessionsDir();
  // Whether `pid` names the process the file describes (alive, start times within tolerance).
  static bool isSameProcess(qint32 pid, const QDateTime& startedAt);
  // Whether a kernel start time and a recorded one are within the tolerance.
  static bool startsMatch(const QDateTime& kernelStart, const QDateTime& startedAt);
};
