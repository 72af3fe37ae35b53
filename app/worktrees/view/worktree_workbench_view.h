// The workbench's centre column. It shows one of five pages: the project tiles (no project
// selected), the selected project's worktree tiles (no worktree selected), the window's card grid
// kept to the selected worktree (it has cards), the empty worktree with its three starts, or the
// same card grid over every awake card with the Teams sidebar (all cards: while the toolbar's
// toggle is on, or while the workspace's focused card works in no project). Around them it adds
// projects through a folder chooser, prepares and presents the new-worktree sheet and hands its
// intent to the cockpit, asks to confirm a worktree's removal, and keeps the workspace's focused
// card and the cockpit's focused card in step.
//
// Main thread only. The card grid is the window's one view of the cards; this view only switches
// its mode and filter through the two functions it is given. Store changes mark the page stale and
// one reload per turn of the event loop recomputes it, ahead of other queued work. A new-worktree preparation keeps the project
// it was asked for: its result is dropped when another project is selected meanwhile, or when a
// later preparation was asked for.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QList>
#include <QSizePolicy>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "navigation/model/navigator_worktree_node.h"
#include "navigation/navigator_cockpit_parts.h"
#include "worktrees/app_workspace.h"
#include "worktrees/git_values.h"
#include "worktrees/repo_group.h"
#include "worktrees/view/worktree_workbench_pages.h"
#include "worktrees/workspace_project.h"

class CardWorktrees;
class CockpitSession;
class NavigatorFolderChooser;
class NavigatorProjectPickerView;
class NavigatorWorktreePickerView;
class QStackedWidget;
class QTimer;
class WorkspaceStore;
class WorktreeEmptyPage;
class WorktreeRemoveConfirmationModifier;
class WorktreeSheet;
class WorktreeStore;

class WorktreeWorkbenchView : public QWidget {
  Q_OBJECT
 public:
  using Page = WorktreeWorkbenchPages::Page;
  // The window's card grid and the two ways to set it: embedded (start buttons for the worktree)
  // or standalone (the Teams sidebar and the four standalone starts), and its folder filter.
  struct Grid {
    QWidget* view = nullptr;
    std::function<void(bool shellChrome)> setShellChrome;
    std::function<void(const std::optional<QString>& path)> setWorktreePathFilter;
  };

  WorktreeWorkbenchView(const NavigatorCockpitParts& cockpit, CardWorktrees* cardWorktrees, WorktreeStore* worktrees,
                        Grid grid, QWidget* parent = nullptr);
  ~WorktreeWorkbenchView() override;

  // The selected worktree the shell passes.
  void setWorktreePath(const std::optional<QString>& path);
  const std::optional<QString>& worktreePath() const { return worktreePath_; }
  // The all-cards toggle: view state, never stored. `onAllCardsChanged` hears every change.
  void setAllCardsShown(bool shown);
  bool allCardsShown() const { return allCards_; }
  std::function<void(bool)> onAllCardsChanged;
  void setFolderChooser(std::unique_ptr<NavigatorFolderChooser> chooser);
  // The toolbar's all-cards button, whose place the centre's diagnostic event tells.
  void setAllCardsToggle(QWidget* toggle) { allCardsToggle_ = toggle; }

  // The operations of the pages.
  void selectProject(const WorkspaceProject& project);
  void addProject();
  void selectWorktree(const NavigatorWorktreeNode& node, const WorkspaceProject& project);
  void focusSession(const QUuid& card, const WorkspaceProject& project);
  void promptNewWorktree(const WorkspaceProject& project);
  void requestRemove(const RepoGroup::Row& row, const WorkspaceProject& project, bool withBranch);
  void syncFocusFromWorkspace();

  // Recomputes the page now instead of at the next turn of the event loop.
  void reloadNow();
  Page page() const { return page_; }
  NavigatorProjectPickerView* projectPicker() const { return projects_; }
  NavigatorWorktreePickerView* worktreePicker() const { return worktreesPage_; }
  WorktreeEmptyPage* emptyPage() const { return empty_; }
  QWidget* grid() const { return grid_.view; }
  // The new-worktree sheet on screen, or none; the removal confirmation.
  WorktreeSheet* worktreeSheet() const;
  WorktreeRemoveConfirmationModifier* removal();
  const std::optional<GitRepo>& worktreeSheetRepo() const { return sheetRepo_; }
  const std::optional<QString>& worktreePreferredBase() const { return preferredBase_; }
  const QStringList& worktreeRemotas() const { return remotas_; }
  // Reloads that ran since the view was made; new-worktree preparations whose git reads are out.
  int reloads() const { return reloads_; }
  int preparing() const { return preparing_; }
  // A focus synchronisation or a reload waits for the event loop.
  bool pending() const { return syncQueued_ || dirty_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  WorkspaceStore& workspaces() const;
  WorktreeWorkbenchPages::Facts facts() const;
  QString liveCwd(const CockpitSession& card) const;
  std::optional<WorkspaceProject> projectHolding(const QString& folder) const;
  void markDirty();
  void showPage(Page page, const WorktreeWorkbenchPages::Facts& facts);
  void showStackPage(int index);
  void workspaceChanged();
  void queueFocusSync();
  void sessionsChanged();
  bool workspaceCardListed() const;
  void cockpitFocusChanged();
  void keyboardCardChanged();
  // Selects the worktree of the card the user works in (brought to the full view, or holding the
  // keyboard), keeping the page shown.
  void selectWorktreeOf(const QUuid& id);
  // A card the page's own start opened: the workspace focuses it and it comes to the full view.
  void showStarted(const CockpitSession* card);
  void refreshWorktrees();
  void prepared(int generation, const QString& projectId, const QString& reference, const GitRepo& repo);
  void presentSheet();
  void endSheet();
  void materialized(const QString& projectId, const QString& path, const std::optional<QUuid>& card);
  bool stillWanted(int generation, const QString& projectId) const;

  NavigatorCockpitParts cockpit_;
  QPointer<CardWorktrees> cardWorktrees_;
  QPointer<WorktreeStore> worktrees_;
  Grid grid_;
  std::optional<QString> worktreePath_;
  bool allCards_ = false;
  std::unique_ptr<NavigatorFolderChooser> chooser_;
  QStackedWidget* stack_;
  QList<QSizePolicy::Policy> pageWidthPolicies_;  // each page's own, kept while another shows
  NavigatorProjectPickerView* projects_;
  NavigatorWorktreePickerView* worktreesPage_;
  WorktreeEmptyPage* empty_;
  WorktreeRemoveConfirmationModifier* removal_ = nullptr;
  Page page_ = Page::empty;
  WorkspaceProject pickerProject_;  // the project of the worktree page
  bool dirty_ = false;
  bool syncQueued_ = false;
  bool followingCard_ = false;  // set while the selection follows the card the user works in
  int reloads_ = 0;
  // What the workspace held at the last change, to tell which of its fields changed.
  std::optional<AppWorkspace> seen_;
  // Whether the card the workspace focuses was among the cards at the last change of the list.
  bool workspaceCardListed_ = false;
  // The new-worktree sheet's state: the repository it is up for, the project it was asked in.
  std::optional<GitRepo> sheetRepo_;
  std::optional<QString> preferredBase_;
  QStringList remotas_;
  QString sheetProjectId_;
  int promptGeneration_ = 0;
  int preparing_ = 0;
  QPointer<WorktreeSheet> sheet_;
  // The centre's diagnostic event waits until the page has settled its layout.
  QTimer* logTimer_;
  QPointer<QWidget> allCardsToggle_;
};
