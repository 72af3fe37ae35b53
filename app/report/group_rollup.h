// A report's activity and usage of one work group, or of the sessions without a group.
#pragma once

#include <QString>
#include <optional>

#include "report/group_tag.h"

struct GroupRollup {
  // The identity of the roll-up of the sessions without a group.
  static constexpr QStringView kUngroupedId = u"__sem_grupo__";

  std::optional<GroupTag> group;  // absent for the sessions without a group
  qint64 sessions = 0;
  double working = 0;  // seconds
  double awaitingHuman = 0;
  qint64 turns = 0;
  std::optional<double> cost;
  double workShare = 0;  // of the report's agent hours

  QString id() const { return group ? group->id : kUngroupedId.toString(); }

  bool operator==(const GroupRollup&) const = default;
};
