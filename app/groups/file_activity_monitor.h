// Remembers, for every file written under the live sessions' working folders, when it was last
// written: 900 seconds at most, 4000 paths at most (the newest kept). The folders are watched by a
// recursive inotify watcher whose batches are recorded on the main thread. Main thread only.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class RecursiveWatcher;

class FileActivityMonitor : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kWindowSeconds = 900;
  static constexpr int kMaxTouches = 4000;

  // `now` is the clock batches are stamped with (the wall clock when empty); `maxDirectories`
  // bounds the watches across all roots.
  explicit FileActivityMonitor(std::function<QDateTime()> now = {}, int maxDirectories = 16384,
                               QObject* parent = nullptr);
  ~FileActivityMonitor() override;

  // Watches exactly these folders (empty strings dropped, duplicates merged); the same set again
  // changes nothing, an empty one stops watching.
  void watch(const QStringList& roots);

  // The paths written at or after `now` minus 900 seconds, with their last write.
  QHash<QString, QDateTime> recent(const QDateTime& now) const;
  // How many paths recent() would give.
  int recentCount(const QDateTime& now) const;
  // Path -> last write in ms since 1970; every entry, also the ones past the window.
  const QHash<QString, qint64>& touches() const { return touches_; }
  const QStringList& roots() const { return roots_; }

  // Records one batch of written paths at the clock's time, then prunes. The watcher's batches
  // come here; tests feed batches directly.
  void record(const QStringList& paths);

  // The running watcher, none while nothing is watched.
  const RecursiveWatcher* watcher() const { return watcher_.get(); }

 Q_SIGNALS:
  void recorded(const QStringList& paths);
  // The watcher's walk of the current roots has ended.
  void rootsApplied();

 private:
  void prune(qint64 nowMs);

  std::function<QDateTime()> now_;
  int maxDirectories_;
  QHash<QString, qint64> touches_;
  QStringList roots_;
  std::unique_ptr<RecursiveWatcher> watcher_;
};
