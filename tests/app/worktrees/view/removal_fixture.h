// Real repositories in a temporary folder, a real cockpit store, a window carrying the removal's
// confirmation dialog, and archive scripts that leave one line per run in a marker file.
#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <memory>

#include "git_fixture.h"
#include "worktrees/view/worktree_remove_confirmation_modifier.h"
#include "worktrees/view/worktree_removal_support.h"
#include "store_fixture.h"
#include "support/toast_watch.h"

class RemovalFixture : public StoreFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A worktree of a new branch beside the repository, recorded in the ledger as made from main.
  QString addWorktree(const QString& branch);
  // The worktree as the store would list it: its git entry, ledger origin and fresh status.
  RepoGroup::Row row(const QString& path) const;
  // The archive script that appends "<root>|<worktree>|<name>|<pwd>" and then `word` to the marker.
  QString markerScript(const QString& word) const;
  void setLocalArchive(const QString& script) const;
  void setSharedArchive(const QString& script) const;
  QStringList markerLines() const;
  // The worktree paths git lists.
  QStringList listedWorktrees() const;
  bool branchExists(const QString& name) const;

  // Shows the dialog for a request built now from the store.
  void ask(const QString& path, bool withBranch);
  QAbstractButton* button(const QString& text) const;
  QStringList buttonTexts() const;
  // Clicks the button with that text and waits until the removal it may start has ended.
  bool press(const QString& text);
  bool waitForRemoval(const QString& path) const;
  // Waits for a toast that holds `part` (toasts queued behind others take their turn).
  bool toastContaining(const QString& part) const;

  GitFixture repos;
  QString main;
  QString marker;
  std::unique_ptr<CockpitStore> store;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<WorktreeRemoveConfirmationModifier> modifier;
  int removedCalls = 0;
  QList<QUuid> revealed;
  ToastWatch toasts;
};
