// The explorer's visible rows as one flat list, for one virtualised view: a header row for each
// worktree of the explorer project and, under an expanded header, the entries of its open
// folders, depth first, as nested levels would show them. Listings come from the panel's
// `FileTreeStore` (read on first display, cached after). The list is rebuilt once per event-loop
// turn after the workspace (sections, folders, dotfiles, project), the listings or the worktree
// store's groups changed; a status read only marks the rows of its worktree as changed, so their
// letters repaint without a rebuild. A conflicted file's tooltip says it is one. Main thread only.
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <optional>

#include "navigation/model/navigator_worktree_node.h"
#include "scm/file_tree_entry.h"
#include "scm/git_file_status.h"

class FileTreeStore;
class WorkspaceStore;
class WorktreeStore;

struct ExplorerRow {
  enum class Kind { section, entry };
  Kind kind = Kind::section;
  QString worktreeRoot;         // the section's worktree (its node path)
  NavigatorWorktreeNode node;   // the section's worktree, for both kinds
  bool expanded = false;        // a section open, or a folder open
  FileTreeEntry entry;          // entries only
  int depth = 0;                // entries only: 0 for the worktree's own entries
  bool operator==(const ExplorerRow&) const = default;
};

class ExplorerRows : public QAbstractListModel {
  Q_OBJECT
 public:
  ExplorerRows(WorkspaceStore* workspace, WorktreeStore* worktrees, FileTreeStore* store, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

  const ExplorerRow& row(int index) const { return rows_.at(index); }
  const QList<ExplorerRow>& rows() const { return rows_; }
  // Rebuilds now (otherwise it happens on the next event-loop turn after a change).
  void rebuild();

  // The id of the project on show: the stored explorer project, else the selected one, else the
  // first; empty without one.
  QString activeProjectId() const;
  bool showDotfiles() const;

  // The entry's status record: none outside the worktree, before its first read or when git
  // lists nothing for exactly that path.
  const GitFileStatus* status(const ExplorerRow& row) const;
  // The row's letter: the status's badge, "!" for a merge conflict (never the untracked "U").
  std::optional<QChar> badge(const ExplorerRow& row) const;
  // A file with a status record outside the untracked area.
  bool canViewDiff(const ExplorerRow& row) const;
  // The altered count of a section: the panel store's count once it read the worktree, else
  // the worktree store's dirty count.
  int dirtyCount(const ExplorerRow& row) const;

 private:
  void scheduleRebuild();
  void statusChanged(const QString& worktreeKey);
  QList<ExplorerRow> build();
  void appendLevel(QList<ExplorerRow>& rows, const ExplorerRow& section, const QString& dir, int depth, bool dotfiles,
                   const QSet<QString>& openFolders);

  WorkspaceStore* workspace_;
  WorktreeStore* worktrees_;
  FileTreeStore* store_;
  QList<ExplorerRow> rows_;
  bool building_ = false;
  bool rebuildQueued_ = false;
};
