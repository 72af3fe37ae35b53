// Serialises the changes to one repository: one first-in-first-out chain per repository (its
// path normalised), at most one task of a chain running at a time, chains of different
// repositories running in parallel on the git pool. Chains are never removed.
#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <utility>

#include "worktrees/git_tool_runner.h"

class GitWriteQueue {
 public:
  static GitWriteQueue& shared();

  // Runs `work` after every earlier task of `repo`, then hands its value to `done` on the main
  // thread unless `context` is gone.
  template <typename Work, typename Done>
  void serialize(const QString& repo, QObject* context, Work work, Done done) {
    QPointer<QObject> guard(context);
    enqueue(repo, [guard, work = std::move(work), done = std::move(done)]() mutable {
      auto value = work();
      GitWorktrees::deliverToMainThread(guard, [done = std::move(done), value = std::move(value)]() mutable {
        done(std::move(value));
      });
    });
  }

  // Appends a task to the chain of `repo`.
  void enqueue(const QString& repo, std::function<void()> task);

 private:
  struct Chain {
    std::deque<std::function<void()>> tasks;
    bool running = false;
  };
  void drain(const QString& key);

  QMutex mutex_;
  QHash<QString, Chain> chains_;
};
