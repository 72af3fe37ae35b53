// An agent process seen in a report's range without measured activity. Identified by its
// session id.
#pragma once

#include <QString>
#include <optional>

#include "report/group_tag.h"

struct OutOfScopeRow {
  QString sessionId;
  QString name;     // never empty
  QString project;  // the summary's project label, else the last component of the process's folder
  qint32 pid = 0;
  double firstSeen = 0;  // cut to the range's start
  double lastSeen = 0;   // cut to the range's end
  std::optional<GroupTag> group;
  qint64 turns = 0;
  std::optional<double> cost;

  const QString& id() const { return sessionId; }

  bool operator==(const OutOfScopeRow&) const = default;
};
