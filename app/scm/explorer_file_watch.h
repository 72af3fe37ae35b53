// Keeps the explorer current: watches the expanded worktrees (and the git folders behind them)
// recursively through its own inotify watcher and hands the set of directories whose contents
// changed to `onRefresh`, once 0.35 s have passed without a further batch. The first change after
// a quiet spell reaches the watch at once, later ones in batches 0.5 s apart. Main thread only;
// `stop()` (and a new set of roots) drops anything not yet delivered, and a destroyed watch
// gets nothing from batches still on their way.
//
// Inside a root `.git` is entered but its object stores are not (`.git/objects`, `.git/lfs`,
// `.git/modules/*/objects`), nor any dependency or build folder (`FileNoise`): a change in one of
// those is seen only at the next listing. Paths are kept as given, never canonicalised.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QTimer;
class RecursiveWatcher;

class ExplorerFileWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr int quietMs = 350;
  static constexpr int batchLatencyMs = 500;
  static constexpr int maxDirectories = 16384;

  explicit ExplorerFileWatch(QObject* parent = nullptr);
  ~ExplorerFileWatch() override;

  // Watches exactly the existing folders among `roots` (duplicates dropped, sorted). Nothing
  // happens when that set is the one already watched; an empty set leaves the watch idle.
  void watch(const QStringList& roots);
  // Stops watching and drops what was not delivered yet.
  void stop();
  // Adds directories reported by one batch and moves the delivery to `quietMs` from now.
  void enqueue(const QSet<QString>& directories);

  // Called with every delivered set; may be replaced at any time.
  std::function<void(const QSet<QString>& directories)> onRefresh;

  const QStringList& roots() const { return roots_; }
  bool watching() const { return watcher_ != nullptr; }
  const QSet<QString>& pending() const { return pending_; }
  // The inotify descriptor of the running watch, -1 when idle (tests read its fdinfo).
  int descriptor() const;

  // Whether a directory at `relativePath` below a watched root is left unwatched.
  static bool skipsBelowRoot(const QString& relativePath);
  static bool skipsDirectoryName(const QString& name);

 Q_SIGNALS:
  // The walk of the latest roots has ended: changes from now on are seen.
  void watchReady();

 private:
  void deliver();

  RecursiveWatcher* watcher_ = nullptr;
  QStringList roots_;
  QSet<QString> pending_;
  QTimer* flush_;
};
