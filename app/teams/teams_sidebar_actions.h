// What the Teams sidebar's clicks and menus do to the filter, the teams and the sessions, apart
// from drawing: the filter a header click leaves, deleting a team, renaming a session, switching
// a team vault, and the toast each reopen outcome gives. Main thread only; every toast goes
// through the app's toast queue.
#pragma once

#include <QString>
#include <optional>

#include "cockpit/card_reopen.h"
#include "groups/group_filter.h"
#include "teams/team_drops.h"

class CardNames;
class WorkGroupStore;
struct EnvVault;
struct WorkGroup;

namespace TeamsSidebarActions {

// Shows the outcome's toast, if any.
void tell(const TeamDrops::Outcome& outcome);

// A team header's click: its team, or back to all when it already showed that team.
GroupFilter afterGroupClick(const GroupFilter& filter, const QString& groupId);
// The ungrouped header's click: ungrouped, or back to all when it already showed those.
GroupFilter afterUngroupedClick(const GroupFilter& filter);

// Deletes the team at once (its folder stays on disk) and returns the filter to keep: all when
// the filter showed that team.
GroupFilter deleteGroup(WorkGroupStore& groups, const WorkGroup& group, const GroupFilter& filter);

// Renames a session from its row: a blank name changes nothing and says nothing.
void renameSession(CardNames& names, const QString& sessionId, const QString& typed);

// Switches a vault of a team on or off; switching a gateway vault on switches the team's other
// gateway vault off, with a toast naming it.
void toggleVault(WorkGroupStore& groups, const WorkGroup& group, const EnvVault& vault, bool on,
                 const QList<EnvVault>& vaults);

// The toast of a member's reopen ("Teams Reopened", "Teams Opened Fresh"; none when a card was
// only focused or the reopen was already under way).
std::optional<TeamDrops::Toast> memberReopenToast(CardReopen::Outcome outcome, const QString& name);
// The toast of a favourite's reopen: "Teams Reopened" when a card opened, an error when the
// favourite's transcript is gone.
std::optional<TeamDrops::Toast> favoriteReopenToast(CardReopen::Outcome outcome, const QString& name);

}  // namespace TeamsSidebarActions
