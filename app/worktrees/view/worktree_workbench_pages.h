// The workbench centre's decisions, without widgets: which page the centre shows for the active
// workspace, the selected worktree and the cards; the cards of a worktree; and the one step that
// keeps the workspace's focused card and the cockpit's focused card in step. Pure functions over
// the facts given; main thread only.
#pragma once

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "worktrees/app_workspace.h"
#include "worktrees/workspace_project.h"

class CockpitSession;

namespace WorktreeWorkbenchPages {

enum class Page { projects, worktrees, grid, empty, allCards };

using SessionPath = std::function<QString(const CockpitSession&)>;
using ProjectOf = std::function<std::optional<WorkspaceProject>(const QString& folder)>;

struct Facts {
  std::optional<AppWorkspace> active;
  std::optional<QString> worktreePath;  // the selected worktree the shell passes
  QList<CockpitSession*> sessions;      // every card, in the store's order
  SessionPath liveCwd;                  // the folder a card's live agent works in, else its own
  ProjectOf projectContaining;          // the active workspace's project holding a folder
  bool allCardsToggle = false;          // the toolbar's all-cards button is on
};

// The top-level cards whose live folder is the worktree (links resolved, a subfolder is not it);
// none without a worktree.
QList<CockpitSession*> worktreeCards(const QList<CockpitSession*>& sessions, const std::optional<QString>& worktreePath,
                                     const SessionPath& liveCwd);
// The active workspace's selected project, when its id names one.
std::optional<WorkspaceProject> selectedProject(const std::optional<AppWorkspace>& active);
// The all-cards page is wanted: the toggle is on, the workspace has no project while awake cards
// exist, or the workspace's focused card is a top-level card whose live folder lies in no project
// of the workspace.
bool wantsAllCards(const Facts& facts);
// The page: all cards when wanted; else the projects while no project is selected; the worktrees
// while none of the selected project's is; the grid while the worktree has cards; else the empty
// worktree.
Page page(const Facts& facts);

// What one synchronisation step changes; nothing set: nothing.
struct FocusStep {
  std::optional<QUuid> enterFullView;     // the cockpit brings this card to full view
  std::optional<QUuid> adoptInWorkspace;  // the workspace takes the cockpit's focused card
  bool clearCockpitFocus = false;         // the cockpit's focus on a card of another folder goes
  bool operator==(const FocusStep&) const = default;
};
// The workspace's focus wins when it names a card of the shown worktree; without one, the
// workspace adopts the cockpit's focus on a card of the worktree and a cockpit focus elsewhere is
// dropped. `worktreePath` absent: only the first rule applies.
FocusStep syncFocus(const std::optional<QUuid>& workspaceFocus, const std::optional<QUuid>& cockpitFocus,
                    const QList<CockpitSession*>& worktreeCards, bool hasWorktreePath);

}  // namespace WorktreeWorkbenchPages
