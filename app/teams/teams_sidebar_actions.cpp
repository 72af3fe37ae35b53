#include "teams/teams_sidebar_actions.h"

#include "cockpit/card_names.h"
#include "teams/team_vaults.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"

namespace TeamsSidebarActions {

void tell(const TeamDrops::Outcome& outcome) {
  if (outcome.toast) Toaster::shared().show(outcome.toast->text, outcome.toast->style);
}

GroupFilter afterGroupClick(const GroupFilter& filter, const QString& groupId) {
  return filter == GroupFilter::group(groupId) ? GroupFilter::all() : GroupFilter::group(groupId);
}

GroupFilter afterUngroupedClick(const GroupFilter& filter) {
  return filter.kind() == GroupFilter::Kind::ungrouped ? GroupFilter::all() : GroupFilter::ungrouped();
}

GroupFilter deleteGroup(WorkGroupStore& groups, const WorkGroup& group, const GroupFilter& filter) {
  const GroupFilter kept = filter == GroupFilter::group(group.id) ? GroupFilter::all() : filter;
  groups.remove(group.id);
  Toaster::shared().show(localizedFormat(QStringLiteral("Teams Deleted"), {group.name}), Toaster::Style::info);
  return kept;
}

void renameSession(CardNames& names, const QString& sessionId, const QString& typed) {
  const QString name = typed.trimmed();
  if (name.isEmpty()) return;
  const bool taken = names.rename(sessionId, name);
  Toaster::shared().show(localized(taken ? QStringLiteral("Session Renamed") : QStringLiteral("Session Nicknamed")),
                         Toaster::Style::success);
}

void toggleVault(WorkGroupStore& groups, const WorkGroup& group, const EnvVault& vault, bool on,
                 const QList<EnvVault>& vaults) {
  const TeamVaults::Toggled next = TeamVaults::toggled(group, vault, on, vaults);
  groups.setVaultIds(next.vaultIds, group.id);
  if (next.switchedOff)
    Toaster::shared().show(localizedFormat(QStringLiteral("Gateway Switched"), {*next.switchedOff}), Toaster::Style::info);
}

std::optional<TeamDrops::Toast> memberReopenToast(CardReopen::Outcome outcome, const QString& name) {
  switch (outcome) {
    case CardReopen::Outcome::resumed:
      return TeamDrops::Toast{localizedFormat(QStringLiteral("Teams Reopened"), {name}), Toaster::Style::success};
    case CardReopen::Outcome::openedFresh:
      return TeamDrops::Toast{localizedFormat(QStringLiteral("Teams Opened Fresh"), {name}), Toaster::Style::info};
    default: return std::nullopt;
  }
}

std::optional<TeamDrops::Toast> favoriteReopenToast(CardReopen::Outcome outcome, const QString& name) {
  switch (outcome) {
    case CardReopen::Outcome::resumed:
    case CardReopen::Outcome::openedFresh:
      return TeamDrops::Toast{localizedFormat(QStringLiteral("Teams Reopened"), {name}), Toaster::Style::success};
    case CardReopen::Outcome::notResumable:
      return TeamDrops::Toast{localizedFormat(QStringLiteral("Favorites Not Resumable Toast"), {name}),
                              Toaster::Style::error};
    default: return std::nullopt;
  }
}

}  // namespace TeamsSidebarActions
