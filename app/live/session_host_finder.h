// Finds the desktop application that hosts an agent process: walks up to ten parents through
// /proc and takes the first one that owns a top-level window. The answer, a finding of no host
// included, is remembered per pid for the life of the app. Main thread only.
#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

#include "live/session_host.h"

namespace SessionHostFinder {

// pid -> application name of the processes that own windows now.
using WindowOwners = std::function<QHash<qint32, QString>()>;

std::optional<SessionHost> host(qint32 sessionPid);
// The source of window owners (the X11 lookup unless replaced); clears the memo.
void setWindowOwners(WindowOwners owners);
// How many uncached searches have run (the memo's effect is observable).
int searchCount();

constexpr int kMaxSteps = 10;

}  // namespace SessionHostFinder
