// Watches folder trees with one inotify descriptor, read on the watcher's own thread: a watch per
// directory, directories created or moved in are watched (and the files already in them reported
// as created), directories moved away or deleted lose their watches. Only file writes are
// reported (created, moved in, modified, closed after writing) unless `Options::events` asks for
// every item change, in batches handed to the main thread: the first event after a quiet period
// at once, later ones every `latencyMs`.
//
// The budget of watches (`Options::maxDirectories`) is shared among the roots (`WatchBudget`), so
// one big tree cannot take the others' watches; a root left with folders unwatched, by the budget
// or by the kernel's own limit, is named in `partialRoots`.
//
// Event paths are the root string as given plus the names below it (decoded with NativeName, so
// a name that is not UTF-8 keeps its bytes), never canonicalised.
#pragma once

#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class RecursiveWatcher : public QObject {
  Q_OBJECT
 public:
  enum class Events {
    fileWrites,   // files created, moved in, modified or closed after writing
    itemChanges,  // files and folders created, deleted, moved in or out, or modified
  };
  struct Options {
    int maxDirectories = 16384;  // watches across all roots, shared among them
    int latencyMs = 500;
    Events events = Events::fileWrites;
    // A directory of this name is never entered (called on the watcher thread).
    std::function<bool(const QString& name)> skipDirectory;
    // A directory at this path below its root ("a/b", never empty) is never entered (called on
    // the watcher thread).
    std::function<bool(const QString& relativePath)> skipBelowRoot;
    // Roots counted but never walked, such as "/" and the home folder, whose walk is unbounded.
    std::function<bool(const QString& root)> skipRoot;
  };

  explicit RecursiveWatcher(Options options, QObject* parent = nullptr);
  ~RecursiveWatcher() override;

  // Makes the watches cover these roots: roots dropped lose their watches, roots added are walked
  // on the watcher thread; roots kept are left alone. Main thread.
  void setRoots(const QStringList& roots);

  // The inotify descriptor (-1 when none could be made): tests count its watches in fdinfo.
  int descriptor() const;
  // Directories watched right now (any thread).
  int watchCount() const { return watchCount_.load(); }
  // The roots with folders left unwatched, sorted (main thread; as of the latest
  // `partialRootsChanged`).
  const QStringList& partialRoots() const { return partialRoots_; }

  // One batch of written file paths, in event order, duplicates kept. Main thread.
  std::function<void(const QStringList& paths)> onBatch;

 Q_SIGNALS:
  // A `setRoots` call's walk has ended: writes from now on under its roots are seen.
  void rootsApplied();
  // `partialRoots` changed: told before the `rootsApplied` of the walk that changed it, or when a
  // folder made later found its root's share spent.
  void partialRootsChanged();

 private:
  class Worker;
  std::unique_ptr<Worker> worker_;
  std::atomic<int> watchCount_{0};
  QStringList partialRoots_;
};
