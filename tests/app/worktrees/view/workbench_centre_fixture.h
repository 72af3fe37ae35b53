// The workbench centre over real stores in a temporary HOME: a real cockpit store and its card
// grid, a workspace with the project "demo" (a real repository), a real worktree store, the
// centre view shown in a window, a folder chooser answered from the test, a git stand-in first in
// line that logs its calls (and can be slowed or made to fail), and cards listed without starting.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "cockpit/view/cockpit_view.h"
#include "git_fixture.h"
#include "kit/widgets/navigator/navigator_folder_chooser.h"
#include "store_fixture.h"
#include "support/toast_watch.h"
#include "support/view_stores.h"
#include "worktrees/view/worktree_workbench_view.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

// Answers the folder dialog from the test, at once.
class AnsweringFolderChooser : public NavigatorFolderChooser {
 public:
  explicit AnsweringFolderChooser(std::optional<QString> answer) : answer_(std::move(answer)) {}
  void choose(QWidget*, const QString&, Answer answer) override { answer(answer_); }

 private:
  std::optional<QString> answer_;
};

class WorkbenchCentreFixture : public StoreFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes (or remakes) the view in a shown window.
  WorktreeWorkbenchView* makeView();
  WorkspaceStore& workspaces() const { return store->userStores().workspaces; }
  AppWorkspace active() const { return *workspaces().active(); }
  // A project of the active workspace for the folder.
  WorkspaceProject addProject(const QString& folder);
  // A card listed first without starting it; `parent` makes it a child terminal.
  CockpitSession* listCard(const QString& cwd, const std::optional<QUuid>& parent = std::nullopt);
  // The card's live agent reports working in `folder`.
  void setLiveFolder(CockpitSession* card, const QString& folder);
  // Waits until the view has run what it queued (focus synchronisation, reload).
  bool settle() const;
  // Waits until the view's page settled on `page`.
  bool pageBecomes(WorktreeWorkbenchView::Page page) const;
  // Forced listing of the workspace's seeds, waited for until every status is measured.
  bool listWorktrees();
  // The git stand-in: sleeps `seconds` in every call whose arguments hold `slowWord`, fails
  // `status` while the file `failStatus()` exists, and logs every call's arguments.
  void installGitShim(const QString& slowWord = {}, int seconds = 0);
  QString failStatus() const { return git.path(QStringLiteral("fail-status")); }
  QStringList shimCalls() const;

  GitFixture git;
  QString demo;
  WorkspaceProject demoProject;
  TestViewStores viewStores;
  std::unique_ptr<CockpitStore> store;
  std::unique_ptr<WorktreeStore> worktrees;
  std::unique_ptr<QWidget> window;
  CockpitView* grid = nullptr;
  WorktreeWorkbenchView* view = nullptr;
  ToastWatch toasts;
};
