// Finds the desktop application that hosts an agent process: walks up to ten parents through
// /proc and takes the first one that owns a top-level window. The answer, a finding of no host
// included, is remembered per process (pid and start time) for the life of the app; a host whose
// pid now has another start time has quit, and a reused pid never counts as it. Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "kit/process/process_table.h"
#include "live/session_host.h"

namespace SessionHostFinder {

// pid -> application name of the processes that own windows now.
using WindowOwners = std::function<QHash<qint32, QString>()>;
// One process's parent and start time (/proc unless replaced).
using ProcessReader = std::function<std::optional<ProcessTable::ProcessStat>(pid_t)>;
// Brings a pid's windows forward; true when it owned one (X11 unless replaced).
using Activator = std::function<bool(qint32 pid)>;

std::optional<SessionHost> host(qint32 sessionPid);
// host() of each pid, in order, reading each session and each distinct host from /proc once: the
// outside-sessions bar asks for all its chips on every store tick, and most share one terminal.
QList<std::optional<SessionHost>> hosts(const QList<qint32>& sessionPids);
// The host still runs as the process it was found as.
bool stillRuns(const SessionHost& host);
// Brings the host's windows forward; nothing (false) when it has quit or its pid was reused.
bool reveal(const SessionHost& host);
// The source of window owners (the X11 lookup unless replaced); clears the memo.
void setWindowOwners(WindowOwners owners);
// The process table read (tests inject one); clears the memo. Empty restores /proc.
void setProcessReader(ProcessReader reader);
void setActivator(Activator activator);
// How many uncached searches have run (the memo's effect is observable).
int searchCount();

constexpr int kMaxSteps = 10;

}  // namespace SessionHostFinder
