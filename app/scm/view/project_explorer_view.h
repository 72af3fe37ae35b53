// The explorer tab of the right panel: a row of tabs, one per project of the active workspace
// (clicking one makes it the explorer project), a toolbar with the title and the dotfiles switch,
// and the project's worktrees as collapsible sections with their file trees in one list (or the
// "Explorer No Projects" text). Coming on screen it opens the selected worktree's section; while
// on screen the explorer follows the project selected elsewhere, and off screen it keeps the
// project it showed. Everything it shows lives in the workspace
// record and the panel's stores. Main thread.
#pragma once

#include <QList>
#include <QWidget>
#include <optional>

class ExplorerRows;
class FileTreeStore;
class FileTreeView;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class WorkspaceStore;
class WorktreeStore;

class ProjectExplorerView : public QWidget {
  Q_OBJECT
 public:
  ProjectExplorerView(WorkspaceStore* workspace, WorktreeStore* worktrees, FileTreeStore* store,
                      QWidget* parent = nullptr);

  ExplorerRows* rows() const { return rows_; }
  FileTreeView* tree() const { return tree_; }
  QCheckBox* dotfilesSwitch() const { return dotfiles_; }
  QLabel* emptyState() const { return empty_; }
  const QList<QPushButton*>& tabs() const { return tabs_; }
  bool showsEmptyState() const;

  // What coming on screen does (also run by `showEvent`).
  void appeared();
  // Opens the selected worktree's section when it is closed (the key uses the selected project).
  void ensureSelectedWorktreeExpanded();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void workspaceChanged();
  void rebuildTabs();
  void updateBody();
  void scheduleLog();

  WorkspaceStore* workspace_;
  ExplorerRows* rows_;
  QHBoxLayout* tabRow_;
  QList<QPushButton*> tabs_;
  QCheckBox* dotfiles_;
  QStackedWidget* body_;
  FileTreeView* tree_;
  QLabel* empty_;
  std::optional<QString> selectedProjectId_;
  bool changeQueued_ = false;
  bool logQueued_ = false;
};
