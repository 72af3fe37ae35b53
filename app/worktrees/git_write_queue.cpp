#include "worktrees/git_write_queue.h"

#include <QMutexLocker>

#include "kit/paths.h"

GitWriteQueue& GitWriteQueue::shared() {
  static GitWriteQueue* instance = new GitWriteQueue;  // lives as long as the pool's threads
  return *instance;
}

void GitWriteQueue::enqueue(const QString& repo, std::function<void()> task) {
  const QString key = Paths::canonical(repo);
  QMutexLocker lock(&mutex_);
  Chain& chain = chains_[key];
  chain.tasks.push_back(std::move(task));
  if (chain.running) return;
  chain.running = true;
  GitWorktrees::startOnPool([this, key] { drain(key); });
}

// Runs the chain's tasks one after another on one pool thread until it is empty.
void GitWriteQueue::drain(const QString& key) {
  for (;;) {
    std::function<void()> task;
    {
      QMutexLocker lock(&mutex_);
      Chain& chain = chains_[key];
      if (chain.tasks.empty()) {
        chain.running = false;
        return;
      }
      task = std::move(chain.tasks.front());
      chain.tasks.pop_front();
    }
    task();
  }
}
