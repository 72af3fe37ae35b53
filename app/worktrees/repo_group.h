// One repository of the worktree store, and one worktree of it as a row.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "worktrees/git_values.h"
#include "worktrees/worktree_origin.h"

struct RepoGroup {
  struct Row {
    GitWorktree tree;
    std::optional<WorktreeOrigin> origin;  // the ledger's record, when the app made it
    std::optional<GitStatus> status;       // absent until measured; never for prunable rows
    bool statusFailed = false;             // measured, but no status came back
    std::optional<std::int64_t> diskBytes; // absent until measured, and when du failed
    std::optional<bool> mergedIntoBase;    // absent for the main, detached and prunable rows
    bool byTool = false;                   // made by the agent's own tooling
    std::optional<QString> lastCommit;     // abbreviated hash and subject
    bool followedLoosely = false;          // the watch asks git again at an interval, not at each change
    bool operator==(const Row&) const = default;
  };

  QString identity;  // the probe's identity: the key of the group in the store's passes
  QString mainRoot;
  QList<Row> worktrees;           // in row order
  std::optional<QString> error;   // never set by the store; carried unchanged
  bool worktreesListed = true;    // git listed the worktrees (a prune may trust the list)

  // The rows of the user and the app, and the rows of the agent's tools, each in row order.
  QList<Row> minhas() const { return rowsByTool(false); }
  QList<Row> deFerramentas() const { return rowsByTool(true); }
  bool operator==(const RepoGroup&) const = default;

 private:
  QList<Row> rowsByTool(bool byTool) const {
    QList<Row> rows;
    for (const Row& row : worktrees)
      if (row.byTool == byTool) rows.append(row);
    return rows;
  }
};
