// The state of the Source Control list for the active workspace's selected worktree: its four
// sections built from the file tree store's status map alone (a conflict is a status whose codes
// say unmerged), the selection, the collapsed sections, the sheet targets and pending
// confirmations, each worktree's commit message and last commit failure (kept while the app
// runs, the shown worktree's shown), and whether the focused agent session has edits to offer.
// Sections are rebuilt only when the map or the shown worktree changes. Main thread only.
#pragma once

#include <QCollatorSortKey>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "groups/edit_extractor.h"
#include "kit/toaster.h"
#include "scm/git_file_status.h"
#include "scm/source_control_targets.h"
#include "worktrees/git_tool_runner.h"

class CardFocus;
class CardRegistry;
class FileTreeStore;
class LiveMatching;
class RecentWorkCache;
class WorkspaceStore;
class WorktreeStore;

class SourceControlPanelModel : public QObject {
  Q_OBJECT
 public:
  struct Section {
    SourceControlArea area;
    QList<GitFileStatus> rows;
  };
  // What the list area shows; `plainFolder`: the shown folder is a project that is no repository.
  enum class ListState { selectWorktree, plainFolder, loading, clean, list };
  struct AgentContext {
    QString sessionId;
    QString sessionName;
  };

  SourceControlPanelModel(WorkspaceStore* workspace, FileTreeStore* store, CardRegistry* cards, LiveMatching* live,
                          QObject* parent = nullptr);

  // Re-reads the shown worktree's status (the sections follow when it comes).
  void refresh();
  // The panel came on screen: the first call refreshes.
  void appeared();

  std::optional<QString> shownWorktree() const { return shownWorktree_; }
  // How the panel names a worktree, in its header and in its questions: its folder's name, as one
  // line of plain text.
  static QString worktreeName(const QString& worktreePath);
  // The shown worktree is the folder of a project that is a plain folder: git is not asked of it.
  bool showsPlainFolder() const;
  ListState listState() const;
  // git's first error line of the last failed status read of the shown worktree.
  std::optional<QString> statusError() const;
  // The shown worktree's filter drivers its reads leave out (see FileTreeStore::filtersLeftOut).
  QStringList filtersLeftOut() const;
  // The non-empty sections in their fixed order: conflicts, staged, changes, untracked.
  const QList<Section>& sections() const { return sections_; }
  QList<GitFileStatus> rows(SourceControlArea area) const;
  const GitFileStatus* status(const QString& relativePath) const;
  // The paths a git action on the rows `relativePaths` takes: each row's path and, for a rename,
  // the name it was renamed from, so that the rename moves whole (its deletion and its addition).
  QStringList actionPaths(const QStringList& relativePaths) const;

  QStringList stageablePaths() const;
  QStringList selectedStageablePaths() const;
  QStringList selectedStagedPaths() const;
  QStringList selectedDiscardablePaths() const;
  bool canCommit() const;
  // Why a typed message cannot be committed: the localisation key of the reason, nothing staged
  // (with conflicts left, or not); none while something is staged (git tells what else stops the
  // commit), nothing is typed, or a git action runs.
  std::optional<QString> commitBlocker() const;
  std::optional<QString> repoMainRoot() const;
  // The repository whose commit-message settings apply: the main root, or the shown worktree
  // itself when it is a main worktree (its ".git" a folder).
  std::optional<QString> settingsRoot() const;

  const QSet<QString>& selectedPaths() const { return selectedPaths_; }
  void toggleSelection(const QString& relativePath, bool additive);
  void clearSelection();
  const QSet<SourceControlArea>& collapsedSections() const { return collapsedSections_; }
  void toggleSection(SourceControlArea area);

  // A row's path clicked: the three-way sheet for conflicts, a toast for untracked files, else
  // the diff sheet (staged exactly for the staged section).
  void viewDiff(const QString& relativePath, SourceControlArea area);
  void viewAgentEdits(const QString& relativePath);
  void requestUnstage(const QStringList& paths);
  void requestDiscard(const QStringList& paths);

  const std::optional<SourceControlDiffTarget>& diffTarget() const { return diffTarget_; }
  const std::optional<SourceControlThreeWayTarget>& threeWayTarget() const { return threeWayTarget_; }
  const std::optional<SourceControlAgentDiffTarget>& agentDiffTarget() const { return agentDiffTarget_; }
  const std::optional<QStringList>& pendingUnstagePaths() const { return pendingUnstagePaths_; }
  const std::optional<QStringList>& pendingDiscardPaths() const { return pendingDiscardPaths_; }
  // The worktree a pending list was asked in; a switch to another one clears the list.
  const std::optional<QString>& pendingWorktree() const { return pendingWorktree_; }
  // A confirmation answered: the pending list runs (on the worktree it was asked in, only while
  // that one is still shown) or is dropped; either way it is cleared.
  void confirmPendingUnstage();
  void confirmPendingDiscard();
  void cancelPendingUnstage();
  void cancelPendingDiscard();
  // A sheet closed: the target with that id is cleared.
  void dismissTarget(const QUuid& id);
  RecentWorkCache* recentWork() const { return recentWork_; }

  // The worktree list refreshed, forced, after every successful git action (none: not refreshed).
  void setWorktrees(WorktreeStore* worktrees);

  // A git action runs. While one runs no other starts: every entry that acts is disabled, and
  // an action that still arrives (a queued click, a key) does nothing.
  bool busy() const { return runsInFlight_ > 0; }
  // The shown worktree's message (empty without one).
  QString commitMessage() const;
  void setCommitMessage(const QString& message);
  // The message of `worktreePath`, shown or not (a message written for it while another showed).
  void setCommitMessage(const QString& message, const QString& worktreePath);

  // The git actions on the shown worktree (none shown: nothing happens). Unconfirmed, unstage
  // and discard only ask, through the pending lists.
  void runStage(const QStringList& paths);
  void runUnstage(const QStringList& paths, bool confirmed);
  void runDiscard(const QStringList& paths, bool confirmed);
  // Commits the trimmed message. The field keeps its text until the commit succeeded, and is
  // emptied then only if it still holds what was committed. A failed commit is told by
  // `commitFailure`, not by a toast.
  void runCommit();
  // Why the last commit in the shown worktree failed, whole (see CommitFailure::reason), told
  // there even when the user moved to another worktree while it ran; none once another commit of
  // that worktree starts.
  std::optional<QString> commitFailure() const;

  // The card that holds the cockpit's keyboard stands for the focused one while the workspace
  // focuses none (a card clicked in the grid, not brought to the full view).
  void followCardFocus(CardFocus* focus);
  // The agent session of the card the user works in: the workspace's focused card, else the one
  // holding the keyboard; none for a shell, a drawer terminal or an agent not paired yet.
  std::optional<AgentContext> focusedAgentContext() const;
  // Whether the focused agent session edited or wrote the row's file; false until its
  // transcript was read.
  bool rowHasAgentEdits(const QString& relativePath) const;
  bool sessionAgentEditsAvailable() const;

  // Toasts go here (the shared toaster, redacted, unless a test sets it).
  std::function<void(const QString& text, Toaster::Style style)> onToast;
  void toast(const QString& text, Toaster::Style style) const;

 Q_SIGNALS:
  void sectionsChanged();
  void selectionChanged();
  void collapsedChanged();
  void targetsChanged();
  void pendingChanged();
  void agentEditsChanged();
  // A refresh was asked (its status comes when read).
  void refreshFinished();
  void busyChanged();
  void commitMessageChanged();
  void commitFailureChanged();
  // A git action's result was handled (`succeeded` is its exit status 0).
  void gitActionFinished(bool succeeded);

 private:
  void followWorkspace();
  void rebuildSections();
  const QList<GitFileStatus>* rowsOf(SourceControlArea area) const;
  QStringList selectedWhere(const std::function<bool(SourceControlArea)>& keep) const;
  QString absolutePath(const QString& relativePath) const;
  // The resolved files the session's kept reading edited or named, made once per reading.
  const QSet<QString>& agentFiles(const QString& sessionId, const EditExtractor::RecentWork& work) const;
  // Who tells a failed run's error: a toast, or the caller, handed the run's result in `after`.
  enum class FailureTold { byToast, byCaller };
  // Runs one action's git processes off the main thread and handles the result: a toast, and
  // on success the selection cleared (when asked), the status and the worktree list refreshed.
  void runGit(std::function<GitWorktrees::Output()> run, std::optional<QString> success, bool clearSelection,
              std::function<void(const GitWorktrees::Output& result)> after = {},
              FailureTold failureTold = FailureTold::byToast);
  void setCommitFailure(const QString& worktreePath, const std::optional<QString>& failure);
  // Stage, unstage or discard `paths` with `command`, telling the one path or the count.
  void runOnPaths(const QStringList& paths, GitWorktrees::Output (*command)(const QStringList&, const QString&),
                  const QString& fileKey, const QString& batchKey);
  // Takes the pending list out (cleared, told), with whether it may still run here.
  std::optional<QStringList> takePending(std::optional<QStringList>& list);

  QPointer<WorkspaceStore> workspace_;
  QPointer<FileTreeStore> store_;
  QPointer<CardRegistry> cards_;
  QPointer<LiveMatching> live_;
  QPointer<CardFocus> keyboard_;
  RecentWorkCache* recentWork_;
  std::optional<QString> shownWorktree_;
  QList<Section> sections_;
  QHash<QString, QCollatorSortKey> sortKeys_;  // kept across rebuilds: making a key is the sort's cost
  bool appeared_ = false;
  QSet<QString> selectedPaths_;
  QSet<SourceControlArea> collapsedSections_;
  std::optional<SourceControlDiffTarget> diffTarget_;
  std::optional<SourceControlThreeWayTarget> threeWayTarget_;
  std::optional<SourceControlAgentDiffTarget> agentDiffTarget_;
  std::optional<QStringList> pendingUnstagePaths_;
  std::optional<QStringList> pendingDiscardPaths_;
  std::optional<QString> pendingWorktree_;
  mutable int agentFilesReads_ = -1;  // the cache's reading count the set was made at
  mutable QString agentFilesSession_;
  mutable QSet<QString> agentFiles_;
  QPointer<WorktreeStore> worktrees_;
  int runsInFlight_ = 0;
  QHash<QString, QString> commitMessages_;  // by worktree key (FileTreeStore::worktreeKey)
  QHash<QString, QString> commitFailures_;
};
