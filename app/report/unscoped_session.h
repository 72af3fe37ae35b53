// An agent process that "seen" records reported: its process and folder from the first sighting,
// its latest name, and when it was first and last seen.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

struct UnscopedSession {
  QString sessionId;
  qint32 pid = 0;
  QString cwd;  // empty when the first sighting had none
  std::optional<QString> name;
  double firstSeen = 0;  // seconds since 1970
  double lastSeen = 0;

  bool operator==(const UnscopedSession&) const = default;
};
