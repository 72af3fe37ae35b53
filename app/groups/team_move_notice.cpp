#include "groups/team_move_notice.h"

#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"

std::optional<TeamMoveNotice::Notice> TeamMoveNotice::notice(const WorkGroupStore& groups,
                                                             const std::optional<QString>& origin,
                                                             const std::optional<QString>& teamId) {
  if (const std::optional<WorkGroup> team = teamId ? groups.groupWithId(*teamId) : std::nullopt) {
    if (origin) return Notice{localizedFormat(QStringLiteral("Teams Moved From"), {*origin, team->name}), true};
    return Notice{localizedFormat(QStringLiteral("Teams Moved"), {team->name}), true};
  }
  if (!origin) return std::nullopt;
  return Notice{localizedFormat(QStringLiteral("Teams Removed"), {*origin}), false};
}

void TeamMoveNotice::announceMove(const WorkGroupStore& groups, const std::optional<QString>& origin,
                                  const std::optional<QString>& teamId) {
  if (const std::optional<Notice> said = notice(groups, origin, teamId))
    Toaster::shared().show(said->text, said->success ? Toaster::Style::success : Toaster::Style::info);
}
