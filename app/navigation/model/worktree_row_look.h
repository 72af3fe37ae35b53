// What a worktree row of the navigator shows: the name (its alias, else the row's title), the
// branch beside it, the disclosure of its session rows, the status dot's colour, at most one badge
// (primary before dirty before integration), the sync badges, whether it is muted and whether it
// offers its inline buttons. A value of the row, the workspace's alias and flags and the
// navigator's rename state. Two looks compare unequal whenever either shows the rename field, so
// that the row carrying the field is always refreshed.
#pragma once

#include <QString>
#include <optional>

#include "kit/theme.h"
#include "navigation/navigator_badge_look.h"
#include "navigation/model/navigator_row.h"
#include "navigation/navigator_sync_meta.h"

struct WorktreeRowLook {
  NavigatorRow row;
  bool sessionsCollapsed = false;
  QString display;
  bool isAliased = false;
  QString hint;
  std::optional<QString> meta;
  bool isRenaming = false;
  bool hasRemoveOptions = false;

  // `alias` and `sessionsCollapsed` are the workspace's for the row's key (none without a key).
  // `previous`: the row's look made before in the same language; its texts are kept when the row
  // has not changed (they are the row's alone), so an update that changes one worktree words one.
  static WorktreeRowLook make(const NavigatorRow& row, const std::optional<QString>& alias, bool sessionsCollapsed,
                              bool isRenaming, bool hasRemoveOptions, const WorktreeRowLook* previous = nullptr);
  static std::optional<NavigatorBadgeLook> integrationBadge(const WorktreeIntegrationState& state);

  bool isMuted() const;
  // The branch is shown when set, different from the name, and not on an unaliased primary.
  bool showsSubtitle() const;
  // The agent and supervised buttons: a worktree with a folder that git still has.
  bool hasActions() const { return row.worktreePath.has_value() && !row.isOrphan; }
  bool showsDisclosure() const { return row.childCount > 0; }
  Theme::DynamicColor statusColor() const;
  std::optional<NavigatorBadgeLook> badge() const;
  std::optional<NavigatorSyncMeta> syncMeta() const;

  bool operator==(const WorktreeRowLook& other) const;
};
