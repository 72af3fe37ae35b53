// The one watch of the disk behind every view of it: the navigator's worktree rows, Source Control
// and the explorer's sections, open or closed. One recursive inotify watch (its own thread) over
// every worktree the worktree store lists and every plain folder it follows; each batch goes to
// the store with the worktrees it touches and the directories whose contents changed, and the
// store measures those worktrees again (`git status` off the main thread, requests made while one
// runs merged) and tells the file views. A change to a repository's list of linked worktrees
// (`git worktree add`, `remove`, `prune`, `lock` made outside) asks the store to list them again.
//
// The watch costs a watch per directory: dependency and build folders and the git object stores
// are left out (`WorktreeWatchRules`), and `.git` is entered, so that a commit, a stage or a
// checkout made outside the app (the index and refs) reaches the rows too. Batches come at once
// after a quiet spell, then at most every `batchLatencyMs`, so a flood of writes costs two
// measures a second per worktree at most. A change in a repository's git folder measures every
// worktree of it (refs are shared); a change below a worktree measures that one (the innermost
// when worktrees nest). Off screen the watch is dropped; coming back it measures every row,
// since changes made meanwhile were not seen. Main thread only.
//
// The budget of watches is shared per root (`WatchBudget`), so one big tree cannot take the
// others' watches; a worktree left with folders unwatched (by the budget or the kernel's limit) is
// still followed, by asking git again every `pollIntervalMs`, and its row says it is followed less
// closely. Worktrees with every folder watched are never asked at an interval.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include "worktrees/repo_group.h"

class QTimer;
class RecursiveWatcher;
class WorktreeStore;

class WorktreeRowWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr int batchLatencyMs = 500;
  static constexpr int maxDirectories = 32768;
  static constexpr int pollIntervalMs = 10000;

  explicit WorktreeRowWatch(WorktreeStore* store, QObject* parent = nullptr);
  ~WorktreeRowWatch() override;

  // The budget of watched folders and the interval of a partly watched worktree, for the watches
  // made from now on (tests lower them).
  void setLimits(int directories, int pollMs);
  void setOnScreen(bool onScreen);
  bool onScreen() const { return onScreen_; }

  // The folders watched for `repos` and `folders`: every listed worktree that is not prunable and
  // every followed folder, sorted.
  static QStringList rootsOf(const QList<RepoGroup>& repos, const QStringList& folders = {});
  // The listed worktrees that the changed `paths` concern, in row order, each once. A lock file
  // in a git folder concerns none: git's change is the lock's rename onto the index or the ref,
  // which the same batch or the next one holds, so a stage made outside is measured once.
  static QStringList worktreesTouchedBy(const QList<RepoGroup>& repos, const QStringList& paths);
  // The followed folders that the changed `paths` lie in, each once, in the order of `folders`.
  static QStringList foldersTouchedBy(const QStringList& folders, const QStringList& paths);
  // Whether the changed `paths` may change a repository's list of worktrees: a linked worktree's
  // folder in the git folder made or removed (`.git/worktrees/<name>`), its `gitdir` or `locked`
  // file written or removed.
  static bool listTouchedBy(const QList<RepoGroup>& repos, const QStringList& paths);
  // The directories whose contents the changed `paths` altered (each path's parent), each once.
  static QSet<QString> directoriesOf(const QStringList& paths);

  const QStringList& roots() const { return roots_; }
  // The inotify descriptor of the running watch, -1 when idle (tests and benches read its fdinfo).
  int descriptor() const;
  // Directories watched right now.
  int watchCount() const;
  // Batches received and measures asked for since the watch was made.
  int batches() const { return batches_; }
  int measuresAsked() const { return measuresAsked_; }
  // The roots with folders left unwatched, asked again at an interval; listings asked for.
  const QStringList& partialRoots() const { return partialRoots_; }
  int relists() const { return relists_; }

 Q_SIGNALS:
  // The walk of the latest roots has ended: changes from now on are seen.
  void watchReady();

 private:
  void follow();
  void received(const QStringList& paths);
  void measureJoined();
  void partialChanged();
  void pollPartial();

  WorktreeStore* store_;
  RecursiveWatcher* watcher_ = nullptr;
  QStringList roots_;
  QStringList partialRoots_;
  QStringList joined_;  // roots added to the running watch, measured once its walk ends
  QTimer* poll_;
  int directories_ = maxDirectories;
  bool onScreen_ = false;
  int batches_ = 0;
  int measuresAsked_ = 0;
  int relists_ = 0;
};
