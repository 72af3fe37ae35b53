// The navigator's three flows that prepare a sheet, wait for the answer and hand the work to the
// cockpit: a new worktree of a project (git probed and its remote branches listed off the main
// thread, the preferred base taken from the worktree asked from, else the selected one, else the
// main checkout), cloning a session into a new worktree branched from the worktree it runs in, and
// handing a session off here or into a new worktree. Failures are error toasts ("Picker No Git",
// "Navigator Folder Only Worktree", "Worktrees Not Repo", "Fork Worktree No Base") and change
// nothing. Only the newest request of each kind may open its sheet (a generation number per
// kind); cards are kept by id and found again at every step, so a card closed meanwhile drops
// the flow silently. Every task's context is the sidebar.
//
// Main thread only.
#pragma once

#include <QObject>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <optional>

#include "card/agent_session_continuation.h"
#include "navigation/model/menus/navigator_menu_targets.h"
#include "navigation/view/menus/navigator_menu_context.h"
#include "worktrees/workspace_project.h"
#include "worktrees/worktree_intent.h"

class CockpitSession;
class NavigatorSheetSlot;
class SessionHandoffSheet;

class NavigatorFlows : public QObject {
  Q_OBJECT
 public:
  explicit NavigatorFlows(NavigatorMenuContext context, QObject* parent = nullptr);
  ~NavigatorFlows() override;

  // A fork of the card's conversation beside it, focused in full view; nothing when none is made.
  void forkSession(CockpitSession& card);
  void promptNewWorktree(const WorkspaceProject& project, const std::optional<QString>& fromWorktreePath);
  void confirmNewWorktree(const WorktreeIntent& intent);
  void prepareWorktreeBranch(const CockpitSession& card);
  void beginHandoffHere(const CockpitSession& card);
  void beginHandoffWorktree(const CockpitSession& card);
  void confirmHandoffSheet(const NavigatorHandoffSheetTarget& target);
  QString handoffDisplayName(const CockpitSession& card) const;

  // ---- state, for tests
  const std::optional<GitRepo>& worktreeSheetRepo() const { return worktreeSheetRepo_; }
  const std::optional<QString>& worktreePreferredBase() const { return worktreePreferredBase_; }
  const QStringList& worktreeRemotas() const { return worktreeRemotas_; }
  const std::optional<NavigatorWorktreeBranchTarget>& worktreeBranchTarget() const { return worktreeBranchTarget_; }
  const std::optional<NavigatorHandoffSheetTarget>& handoffSheetTarget() const { return handoffSheetTarget_; }
  AgentSessionContinuationMode handoffMode() const { return handoffMode_; }
  const QString& handoffWorktreeName() const { return handoffWorktreeName_; }
  QDialog* worktreeSheet() const;
  QDialog* forkSheet() const;
  SessionHandoffSheet* handoffSheet() const;
  // Sheets opened since creation, by any flow.
  int sheetsOpened() const { return sheetsOpened_; }

 private:
  struct Probed;
  // Probes `folder` off the main thread and hands the repository and the branch of the worktree
  // rooted at it to `then`, unless a newer request of the same kind came or the card is gone.
  void probeCardFolder(const QUuid& cardId, const QString& folder, const int* generation, int mine,
                       std::function<void(CockpitSession&, const GitRepo&, const QString&)> then);
  void presentWorktreeSheet();
  void presentForkSheet();
  void presentHandoffSheet();
  CockpitSession* cardWithId(const QUuid& id) const;

  NavigatorMenuContext context_;
  std::unique_ptr<NavigatorSheetSlot> worktreeSlot_;
  std::unique_ptr<NavigatorSheetSlot> forkSlot_;
  std::unique_ptr<NavigatorSheetSlot> handoffSlot_;
  std::optional<GitRepo> worktreeSheetRepo_;
  std::optional<QString> worktreeSheetProjectId_;
  std::optional<QString> worktreePreferredBase_;
  QStringList worktreeRemotas_;
  std::optional<NavigatorWorktreeBranchTarget> worktreeBranchTarget_;
  std::optional<NavigatorHandoffSheetTarget> handoffSheetTarget_;
  AgentSessionContinuationMode handoffMode_ = AgentSessionContinuationMode::focused;
  QString handoffWorktreeName_;
  int newWorktreeGeneration_ = 0;
  int branchGeneration_ = 0;
  int handoffGeneration_ = 0;
  int sheetsOpened_ = 0;
};
