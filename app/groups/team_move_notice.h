// The toast that reports a change of a session's team: "Teams Moved From" (origin and team) or
// "Teams Moved" (team) when the target team exists, else "Teams Removed" with the origin, and
// nothing without either. Texts pass the toast queue's filter (the secret redactor). Main thread.
#pragma once

#include <QString>
#include <optional>

class WorkGroupStore;

namespace TeamMoveNotice {
// The text and whether it is a success; none when nothing is to be said.
struct Notice {
  QString text;
  bool success = false;
};
std::optional<Notice> notice(const WorkGroupStore& groups, const std::optional<QString>& origin,
                             const std::optional<QString>& teamId);
void announceMove(const WorkGroupStore& groups, const std::optional<QString>& origin,
                  const std::optional<QString>& teamId);
}  // namespace TeamMoveNotice
