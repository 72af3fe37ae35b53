// What the workbench's project and worktree tiles show, computed from the stores without widgets:
// the worktree nodes a project gets tiles for (every node but the merged-and-clean ones, resolved
// as if no card worked anywhere), their count on the project tile, the tiles in rows of two, a
// node's worktree-store row, the cards listed on a tile and the items of a tile's status line.
// Pure functions, main thread only (they read the repository-identity cache).
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "navigation/model/navigator_worktree_node.h"
#include "worktrees/repo_group.h"
#include "worktrees/workspace_project.h"

class CockpitSession;

namespace WorkbenchTiles {

// The project's nodes in the builder's order, the merged-and-clean worktrees left out.
QList<NavigatorWorktreeNode> nodes(const WorkspaceProject& project, const QList<RepoGroup>& repos);
// How many worktree tiles the project has: the count on its project tile.
qsizetype worktreeCount(const WorkspaceProject& project, const QList<RepoGroup>& repos);
// The nodes cut into rows of two; the last row holds one when the count is odd.
QList<QList<NavigatorWorktreeNode>> rowsOfTwo(const QList<NavigatorWorktreeNode>& nodes);

// The worktree-store row of the node's folder in the project's repository group (the first group
// whose identity is the project root's key): the user's rows first, then the tools'; none when
// the group or the row is missing.
std::optional<RepoGroup::Row> gitRow(const WorkspaceProject& project, const QList<RepoGroup>& repos,
                                     const QString& nodePath);

// The top-level cards, in the given order, whose folder (`folderOf`) is the worktree folder after
// resolving links on both sides; a card in a subfolder is not one of them.
QList<CockpitSession*> cardsAt(const QList<CockpitSession*>& cards, const QString& folder,
                               const std::function<QString(const CockpitSession&)>& folderOf);
// The same for every tile of a page at once: the top-level cards by the resolved folder they
// work in, each list in the given order, so a page resolves each card's folder once.
QHash<QString, QList<CockpitSession*>> cardsByFolder(const QList<CockpitSession*>& cards,
                                                     const std::function<QString(const CockpitSession&)>& folderOf);
// `gitRow` for every folder of the project's repository group at once, by resolved folder; a
// folder that appears twice keeps its first row (the user's rows come before the tools').
QHash<QString, RepoGroup::Row> gitRows(const WorkspaceProject& project, const QList<RepoGroup>& repos);
// A session line's name: the card's own name in the app, else the name it was created with.
QString cardLabel(const CockpitSession& card);
// The last component of a project root, a trailing separator ignored.
QString folderName(const QString& repoRoot);

// One item of a tile's status line and the colour it is drawn in.
struct StatusItem {
  enum class Tone { cancel, alarm, secondary, tertiary };
  QString text;
  Tone tone = Tone::tertiary;
  bool operator==(const StatusItem&) const = default;
};
// The status line of a tile with this row: the dirty count, unpushed commits, then behind or
// ahead; the failure or the measuring text while there is no status; then the last commit. None
// without a row.
std::optional<QList<StatusItem>> statusLine(const std::optional<RepoGroup::Row>& row);

}  // namespace WorkbenchTiles
