// The Source Control tab: its header (title, git progress, the generate, worktree diff, session
// edits and refresh buttons), the commit bar and, for the active workspace's selected worktree,
// its changed files in four sections (or the select-worktree state, or the clean hint), with the
// status read's error above them when the last read failed; the sheets and confirmations it
// opens over the window. The state lives in `SourceControlPanelModel`.
#pragma once

#include <QPointer>
#include <QWidget>

class CardRegistry;
class CommitMessageAISheet;
class CommitMessageGenerator;
class SourceControlCommitBar;
class SourceControlHeader;
class FileTreeStore;
class LiveMatching;
class QLabel;
class QTimer;
class QStackedWidget;
class SelectWorktreeEmptyState;
class SourceControlListView;
class SourceControlPanelModel;
class SourceControlSheets;
class WorkspaceStore;

class SourceControlPanel : public QWidget {
  Q_OBJECT
 public:
  SourceControlPanel(WorkspaceStore* workspace, FileTreeStore* store, CardRegistry* cards, LiveMatching* live,
                     QWidget* parent = nullptr);
  ~SourceControlPanel() override;

  SourceControlPanelModel* model() const { return model_; }
  CommitMessageGenerator* generator() const { return generator_; }
  SourceControlListView* listView() const { return list_; }
  // The page shown: the select-worktree state, the clean hint or the list.
  QWidget* currentPage() const;
  SelectWorktreeEmptyState* selectWorktreeState() const { return selectWorktree_; }
  QLabel* cleanHint() const { return clean_; }
  QLabel* errorBanner() const { return error_; }
  // What hovering the list area says (the filters its reads leave out), empty when nothing.
  QString listHint() const;
  SourceControlHeader* header() const { return header_; }
  SourceControlCommitBar* commitBar() const { return commitBar_; }
  SourceControlSheets* sheets() const { return sheets_; }
  // Opens the commit-message settings for the shown worktree's repository, window-modal over
  // the panel's window; nothing without a known repository.
  void openCommitMessageSettings();
  CommitMessageAISheet* commitMessageSheet() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updatePage();
  void logPlacesSoon();

  SourceControlPanelModel* model_;
  CommitMessageGenerator* generator_;
  SourceControlHeader* header_;
  SourceControlCommitBar* commitBar_;
  QWidget* commitBarDivider_ = nullptr;
  SourceControlSheets* sheets_;
  QPointer<CommitMessageAISheet> sheet_;
  QStackedWidget* pages_;
  SelectWorktreeEmptyState* selectWorktree_;
  SelectWorktreeEmptyState* plainFolder_;
  QLabel* clean_;
  QWidget* listPage_;
  QLabel* error_;
  SourceControlListView* list_;
  QPointer<QWidget> watchedWindow_;  // the window whose moves change where the rows are on screen
  QTimer* placesAfterMove_;          // once a move of it has settled (a drag moves it many times)
};
