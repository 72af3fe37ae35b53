// The views of the repositories pane's project headers, worktree rows, merged-section headers and
// session rows: their looks computed from the stores, their chrome (selection, muting, hint,
// trailing text, sync badges, inline buttons, height, click) and content, and what they start
// through NavigatorCardCommands. It owns the one worktree rename of the navigator and the index
// of worktree paths, rebuilt when the worktree store's repositories change.
//
// `update` recomputes every look and says whether one changed; `paneRow` then gives the pane a
// row whose refresh touches the widget only when its look changed (a renaming worktree always is,
// and keeps its field). Opening, moving and closing the rename field refresh the rows concerned
// at once, without a pass over the others. With a sidebar drag set, project, worktree and session
// rows carry a drag grip and are reorder targets whose insertion line follows the drag's slot.
// Main thread only; the stores are held weakly.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

#include "kit/ui_language.h"
#include "navigation/model/navigator_card_commands.h"
#include "navigation/model/navigator_row.h"
#include "navigation/model/project_row_look.h"
#include "navigation/model/session_row_look.h"
#include "navigation/model/worktree_path_index.h"
#include "navigation/model/worktree_rename.h"
#include "navigation/model/worktree_row_look.h"
#include "navigation/navigator_row_chrome.h"
#include "navigation/navigator_cockpit_parts.h"
#include "navigation/view/navigator_pane.h"
#include "navigation/view/navigator_row_menu.h"
#include "tendrel/tendrel_context_audit.h"

class CockpitSession;
class NavigatorSidebarDrag;
class WorkspaceStore;
class WorktreeStore;

class NavigatorRepoRows {
 public:
  using Look = std::variant<ProjectRowLook, WorktreeRowLook, MergedSectionRowLook, SessionRowLook>;

  NavigatorRepoRows(const NavigatorCockpitParts& cockpit, WorkspaceStore* workspace, WorktreeStore* worktrees);

  // Runs when the rename state changes, so that the navigator reloads its rows.
  std::function<void()> onStateChanged;
  // Whether worktree rows offer the supervised launch, whose request the cockpit window presents
  // as its preflight sheet.
  bool offersSupervisedLaunch = true;
  // The context menu of a project, worktree or session row (and its menu button); unset, the
  // rows show no menu.
  std::function<NavigatorMenuBuilder(const NavigatorRow& row)> menuFor;
  // The project header's "+" asks for a new worktree of that project; unset, no button shows.
  std::function<void(const QString& projectId)> onAddWorktree;

  // Recomputes the looks of `rows`; true when one differs from the last pass (or the list does).
  bool update(const QList<NavigatorRow>& rows);
  // The pane's row for a project, worktree, merged-section or session row; none for other kinds.
  std::optional<NavigatorPaneRow> paneRow(const NavigatorRow& row);
  // Rebuilds the path index from the worktree store.
  void reindexPaths();
  // The pane whose row widgets a rename refreshes at once.
  void setPane(NavigatorPane* pane) { pane_ = pane; }
  // The drag that the rows start and take; rows made before it is set are neither.
  void setDrag(NavigatorSidebarDrag* drag);

  NavigatorCardCommands& commands() { return commands_; }
  WorktreeRename& rename() { return rename_; }
  WorktreePathIndex& paths() { return paths_; }
  const Look* look(const QString& id) const;

  void beginRename(const QString& id);
  void confirmRename(const QString& id);
  void cancelRename();

 private:
  std::optional<Look> lookOf(const NavigatorRow& row, const std::optional<AppWorkspace>& active,
                             const QHash<QUuid, CockpitSession*>& cards);
  SessionRowLook sessionLook(const NavigatorRow& row, const QHash<QUuid, CockpitSession*>& cards) const;
  NavigatorRowChrome chromeOf(const Look& look);
  NavigatorMenuBuilder menuOf(const QString& id) const;
  NavigatorRowChrome projectChrome(const ProjectRowLook& look);
  NavigatorRowChrome worktreeChrome(const WorktreeRowLook& look);
  NavigatorRowChrome mergedChrome(const MergedSectionRowLook& look);
  NavigatorRowChrome sessionChrome(const SessionRowLook& look);
  QWidget* makeContent(const Look& look);
  void refreshContent(QWidget* content, const Look& look);
  std::optional<TendrelContextAudit> auditOf(const SessionRowLook& look) const;
  // The row behind `id` as of the last update; none when it is no longer listed.
  std::optional<NavigatorRow> rowOf(const QString& id) const;
  // Recomputes the look of the worktree rows whose key is `key` and refreshes their widgets.
  void refreshWorktreesKeyed(const std::optional<QString>& key);
  std::optional<NavigatorRowDrag> dragOf(const Look& look);
  void makeTarget(QWidget* view, const QString& id, const Look& look);
  // Hands the drag's slot to every shown row's target.
  void showSlot();
  void toggleSessions(const QString& id);
  void toggleCollapsed(const QString& id);
  void toggleMerged(const QString& id);

  NavigatorCockpitParts cockpit_;
  QPointer<WorkspaceStore> workspace_;
  QPointer<WorktreeStore> worktrees_;
  QPointer<NavigatorPane> pane_;
  QPointer<NavigatorSidebarDrag> drag_;
  NavigatorCardCommands commands_;
  WorktreeRename rename_;
  WorktreePathIndex paths_;
  QList<QString> order_;
  QHash<QString, Look> looks_;
  UILanguage looksLanguage_;  // the language looks_ were worded in
};
