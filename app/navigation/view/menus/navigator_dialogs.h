// The navigator's confirmations and name sheets, each driven by one pending target: close or
// sleep a card (a confirmation sheet with the sleep, close and cancel buttons, in the shell's or the
// agent's texts), remove a project or a workspace (each followed by the forced worktree refresh),
// a worktree's removal, the commit-message and hook settings sheets of a repository, and the four
// name sheets (a session's or shell's new name; a new workspace, a workspace's new name and a new
// team, whose operations come from the workspace picker and the teams pane: unbound, those sheets
// never open). Every presentation is window-modal over the sidebar's window; any close clears
// its target. Cards are found again by id when the answer comes; a card closed meanwhile drops it.
//
// Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "navigation/model/menus/navigator_menu_targets.h"
#include "navigation/model/session_rename_target.h"
#include "navigation/view/menus/navigator_menu_context.h"
#include "worktrees/app_workspace.h"
#include "worktrees/view/worktree_remove_request.h"

class CockpitSession;
class NavigatorNameSheet;
class NavigatorSheetSlot;
class ConfirmationSheet;
class WorktreeRemoveConfirmationModifier;

class NavigatorDialogs : public QObject {
  Q_OBJECT
 public:
  explicit NavigatorDialogs(NavigatorMenuContext context, QObject* parent = nullptr);
  ~NavigatorDialogs() override;

  // The operations of the workspace and team sheets; unbound, their sheets never open.
  std::function<void(const QString& name)> onCreateWorkspace;
  std::function<void(const QString& id, const QString& name)> onRenameWorkspace;
  std::function<void(const QString& name)> onCreateTeam;

  // ---- close or sleep
  // A running or starting card asks first; an exited one closes at once.
  void closeFromMenu(CockpitSession& card);
  void askClose(const QUuid& cardId);
  void closeNavigatorSession(CockpitSession& card);
  QString closeSessionDisplayName(const CockpitSession& card) const;
  const std::optional<QUuid>& closeSessionTarget() const { return closeSessionTarget_; }

  // ---- removals
  void askRemoveProject(const WorkspaceProject& project);
  void askRemoveWorkspace(const AppWorkspace& workspace);
  void presentRemoval(const WorktreeRemoveRequest& request);
  WorktreeRemoveConfirmationModifier* removal() const { return removal_.get(); }

  // ---- repository settings
  void presentCommitSettings(const NavigatorRepoConfigTarget& target);
  void presentHooks(const NavigatorRepoConfigTarget& target);

  // ---- name sheets
  void renameSession(const SessionRenameTarget& target, const QString& draft);
  void confirmRenameSession();
  const std::optional<SessionRenameTarget>& renameSessionTarget() const { return renameSessionTarget_; }
  void openNewWorkspaceSheet();
  void openRenameWorkspaceSheet(const QString& id, const QString& draft);
  void openNewTeamSheet();

  // The dialog or sheet shown, for tests: 0 close, 1 project, 2 workspace, 3 settings, 4 name.
  QDialog* shown(int slot) const;

 private:
  ConfirmationSheet* confirmation(const QString& title, const QString& message);
  NavigatorNameSheet* nameSheet(const QString& titleKey, const QString& confirmKey, QString* draft);
  void createWorkspace();
  void confirmRenameWorkspace();
  void createTeam();

  NavigatorMenuContext context_;
  std::unique_ptr<NavigatorSheetSlot> closeSlot_;
  std::unique_ptr<NavigatorSheetSlot> projectSlot_;
  std::unique_ptr<NavigatorSheetSlot> workspaceSlot_;
  std::unique_ptr<NavigatorSheetSlot> settingsSlot_;
  std::unique_ptr<NavigatorSheetSlot> nameSlot_;
  std::unique_ptr<WorktreeRemoveConfirmationModifier> removal_;
  std::optional<QUuid> closeSessionTarget_;
  std::optional<SessionRenameTarget> renameSessionTarget_;
  QString renameSessionDraft_;
  std::optional<QString> renameWorkspaceId_;
  QString renameWorkspaceDraft_;
  QString newWorkspaceDraft_;
  QString newTeamDraft_;
};
