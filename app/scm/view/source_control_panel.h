// The Source Control tab: for the active workspace's selected worktree, its changed files in
// four sections (or the select-worktree state, or the clean hint), with the status read's error
// above them when the last read failed. The state lives in `SourceControlPanelModel`.
#pragma once

#include <QWidget>

class CockpitStore;
class FileTreeStore;
class QLabel;
class QStackedWidget;
class SelectWorktreeEmptyState;
class SourceControlListView;
class SourceControlPanelModel;
class WorkspaceStore;

class SourceControlPanel : public QWidget {
  Q_OBJECT
 public:
  SourceControlPanel(WorkspaceStore* workspace, FileTreeStore* store, CockpitStore* cockpit, QWidget* parent = nullptr);

  SourceControlPanelModel* model() const { return model_; }
  SourceControlListView* listView() const { return list_; }
  // The page shown: the select-worktree state, the clean hint or the list.
  QWidget* currentPage() const;
  SelectWorktreeEmptyState* selectWorktreeState() const { return selectWorktree_; }
  QLabel* cleanHint() const { return clean_; }
  QLabel* errorBanner() const { return error_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void updatePage();

  SourceControlPanelModel* model_;
  QStackedWidget* pages_;
  SelectWorktreeEmptyState* selectWorktree_;
  QLabel* clean_;
  QWidget* listPage_;
  QLabel* error_;
  SourceControlListView* list_;
};
