// Serialises the writers of one store file across processes: an exclusive flock on
// "<store>.lock" beside it (mode 0600, never through a link), held from the read that a change
// starts from to the end of its atomic write. Every process that changes the store takes it, so
// two writers never start from the same old file and lose each other's change.
#pragma once

#include <QString>

class StoreLock {
 public:
  // Waits for the lock. When the lock file cannot be opened the change goes ahead unlocked, as
  // the store did before it had a lock: `held()` says which.
  explicit StoreLock(const QString& storePath);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  bool held() const { return fd_ >= 0; }
  static QString lockPath(const QString& storePath);

 private:
  int fd_ = -1;
};
