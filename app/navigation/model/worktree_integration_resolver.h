// A worktree-store row's integration verdict, and a project's summary of its worktrees: how many
// still need attention (diverging, merged with leftovers, or gone) and how many are merged and
// clean. Pure; the summary label reads the interface texts.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

#include "navigation/model/navigator_worktree_node.h"
#include "navigation/model/worktree_integration_state.h"
#include "worktrees/repo_group.h"

namespace WorktreeIntegrationResolver {

// `hasSession`: a top-level card works in the worktree (the caller decides).
WorktreeIntegrationState resolve(const RepoGroup::Row& row, bool hasSession);
// (pending, integrated) over the non-primary nodes.
std::pair<std::int64_t, std::int64_t> projectSummary(const QList<NavigatorWorktreeNode>& nodes);
// "2 pending · 1 merged"; none when both counts are below 1.
std::optional<QString> summaryLabel(std::int64_t pending, std::int64_t integrated);

}  // namespace WorktreeIntegrationResolver
