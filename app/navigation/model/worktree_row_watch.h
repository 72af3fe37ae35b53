// Keeps the navigator's worktree rows current with the disk whether or not the explorer shows
// them: one recursive inotify watch (its own thread) over every worktree the worktree store
// lists, and the worktrees a batch of changes touches measured again by the store, which runs
// `git status` off the main thread and merges the requests made while one runs.
//
// The watch costs a watch per directory: dependency and build folders and the git object stores
// are left out (`WorktreeWatchRules`), and `.git` is entered, so that a commit, a stage or a
// checkout made outside the app (the index and refs) reaches the rows too. Batches come at once
// after a quiet spell, then at most every `batchLatencyMs`, so a flood of writes costs two
// measures a second per worktree at most. A change in a repository's git folder measures every
// worktree of it (refs are shared); a change below a worktree measures that one (the innermost
// when worktrees nest). Off screen the watch is dropped; coming back it measures every row,
// since changes made meanwhile were not seen. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include "worktrees/repo_group.h"

class RecursiveWatcher;
class WorktreeStore;

class WorktreeRowWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr int batchLatencyMs = 500;
  static constexpr int maxDirectories = 32768;

  explicit WorktreeRowWatch(WorktreeStore* store, QObject* parent = nullptr);
  ~WorktreeRowWatch() override;

  void setOnScreen(bool onScreen);
  bool onScreen() const { return onScreen_; }

  // The folders watched for `repos`: every listed worktree that is not prunable, sorted.
  static QStringList rootsOf(const QList<RepoGroup>& repos);
  // The listed worktrees that the changed `paths` concern, in row order, each once.
  static QStringList worktreesTouchedBy(const QList<RepoGroup>& repos, const QStringList& paths);

  const QStringList& roots() const { return roots_; }
  // The inotify descriptor of the running watch, -1 when idle (tests and benches read its fdinfo).
  int descriptor() const;
  // Directories watched right now.
  int watchCount() const;
  // Batches received and measures asked for since the watch was made.
  int batches() const { return batches_; }
  int measuresAsked() const { return measuresAsked_; }

 Q_SIGNALS:
  // The walk of the latest roots has ended: changes from now on are seen.
  void watchReady();

 private:
  void follow();
  void received(const QStringList& paths);

  WorktreeStore* store_;
  RecursiveWatcher* watcher_ = nullptr;
  QStringList roots_;
  bool onScreen_ = false;
  int batches_ = 0;
  int measuresAsked_ = 0;
};
