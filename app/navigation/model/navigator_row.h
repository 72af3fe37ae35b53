// One line of a navigator pane (favourites, repositories or teams). Ids carry a kind prefix
// ending in a colon and are unique within a pane: session and terminal ids carry the project
// ("sess:" + project id + ":" + card id), since two projects of one repository list the same
// cards. Fields a kind does not use hold their empty value. Consumers branch on `kind`, never on
// the prefix.
#pragma once

#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

#include "navigation/model/navigator_row_kind.h"
#include "navigation/model/worktree_integration_state.h"

struct NavigatorRow {
  QString id;
  NavigatorRowKind kind = NavigatorRowKind::projectHeader;
  std::int64_t depth = 0;
  QString title;
  std::optional<QString> subtitle;
  std::optional<QString> projectId;
  std::optional<QString> worktreePath;   // as the worktree store lists it
  std::optional<QUuid> sessionId;        // the card of a session or terminal row
  bool isPrimary = false;
  bool isFolder = false;  // a plain folder's row: no branch, no git state
  bool isOrphan = false;
  bool isMerged = false;
  std::optional<WorktreeIntegrationState> integration;
  std::optional<QString> integrationBase;
  std::optional<QString> integrationSummary;
  std::optional<std::int64_t> dirtyCount;
  std::optional<std::int64_t> syncAhead;
  std::optional<std::int64_t> syncBehind;
  std::optional<std::int64_t> unpushed;
  std::optional<std::int64_t> unpulled;
  bool hasUpstream = false;
  bool followedLoosely = false;  // a worktree row whose changes are seen at an interval only
  bool isMuted = false;
  std::int64_t childCount = 0;  // hidden (collapsed) children count too
  bool isSelected = false;
  std::optional<QString> teamId;
  std::optional<QString> favoriteKey;
  std::optional<QString> favoriteCwd;
  bool favoriteIsShell = false;
  std::optional<QString> memberSessionId;
  std::optional<QString> memberCwd;
  bool memberIsLive = false;

  bool operator==(const NavigatorRow&) const = default;
};
