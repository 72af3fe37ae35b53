// One real repository for the navigator model's tests: "demo" on main with the worktrees wt-9
// and wt-10 (a commit ahead each; wt-10 made by the app from "base10", both tracking main),
// merged (merged into main, clean), gone (removed, so prunable) and a detached one, a link to
// the main root and one to wt-9; the real worktree store once it has measured everything, the
// shared repository identity once it knows the repository, and a workspace store over a file of
// the temporary HOME.
#pragma once

#include <QString>
#include <memory>

#include "git_fixture.h"
#include "navigation/model/navigator_row.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_ledger.h"
#include "worktrees/worktree_store.h"

class RepoScene {
 public:
  RepoScene();
  ~RepoScene();
  // Builds the repository and waits for the store and the identity cache; false on a timeout.
  bool build();

  QString path(const QString& relative) const { return git.path(relative); }
  QString demo() const { return path(QStringLiteral("demo")); }
  QString wt(const QString& name) const { return path(QStringLiteral("demo-worktrees/") + name); }
  QString demoLink() const { return path(QStringLiteral("demo-link")); }
  QString wt9Link() const { return path(QStringLiteral("wt9-link")); }

  GitFixture git;
  std::unique_ptr<WorktreeLedger> ledger;
  std::unique_ptr<WorktreeStore> worktrees;
  std::unique_ptr<WorkspaceStore> workspaces;
};

// A row as one short line: depth, kind, title, then "*" when selected and "n=" its child count.
QString describe(const NavigatorRow& row);
QStringList describe(const QList<NavigatorRow>& rows);
