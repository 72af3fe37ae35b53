// A project's starting context, from its sessions in the usage history: the smallest cached prefix
// at the first turn of a session, the median number of turns per session (none below three
// sessions) and the number of sessions.
#pragma once

#include <QString>
#include <optional>

struct ProjectContextProfile {
  QString projectPath;
  qint64 firstPrefix = 0;
  std::optional<qint64> medianTurns;
  qint64 sessions = 0;

  bool operator==(const ProjectContextProfile&) const = default;
};
