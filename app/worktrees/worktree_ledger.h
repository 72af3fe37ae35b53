// The worktrees the app made, and where each came from, kept across launches in
// ~/.ambrel/worktrees.json. Keys are normalised worktree paths. Main thread only.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "kit/file_stamp.h"
#include "worktrees/worktree_origin.h"

class WorktreeLedger : public QObject {
  Q_OBJECT
 public:
  // The one instance, loaded from `file()` on first use.
  static WorktreeLedger& shared();
  // A file that replaces the usual location while set (tests, tools).
  static void setFileOverride(const std::optional<QString>& path);
  // The override, else ~/.ambrel/worktrees.json (the state folder is created).
  static QString file();

  // A ledger over `file()`, loaded at once.
  explicit WorktreeLedger(QObject* parent = nullptr);
  // From now on, a file that a tool or another instance rewrote is loaded at once, with
  // `originsChanged` when it differs (the shared ledger does this).
  void followOtherWriters();

  const QMap<QString, WorktreeOrigin>& origins() const { return origins_; }
  // The origin of a worktree, its path given in any form.
  std::optional<WorktreeOrigin> origin(const QString& path) const;

  // The one write path: stores an origin with the current time, replacing an older one.
  void record(const QString& path, const QString& base, const QString& branch,
              const std::optional<QString>& forkedFrom = std::nullopt);
  // Drops the origin of a removed worktree.
  void forget(const QString& path);
  // After a listing of the repositories whose main roots are `listedRoots`: drops the origins
  // that lie in the worktree folder of one of them, are not among `livePaths`, and whose folder
  // is gone. Origins of other repositories are kept; no listed root drops nothing.
  void prune(const QStringList& livePaths, const QStringList& listedRoots);

  // The file's content for these origins (compact JSON).
  static QByteArray encode(const QMap<QString, WorktreeOrigin>& origins);
  // The origins of a file's content, or none when it is not a valid ledger.
  static std::optional<QMap<QString, WorktreeOrigin>> decode(const QByteArray& bytes);

 Q_SIGNALS:
  void originsChanged();

 private:
  void load();
  void assign(QMap<QString, WorktreeOrigin> origins);
  void save();
  // Loads the file again when another writer replaced it, telling the readers of a difference.
  void reloadIfReplaced();
  // One change, under the file's lock: a file another writer replaced since it was last read or
  // written here is loaded first, so `apply` works on the newest origins and no writer's change
  // is lost. `apply` returns the origins to keep, or none for no change.
  void change(const std::function<std::optional<QMap<QString, WorktreeOrigin>>()>& apply);

  QMap<QString, WorktreeOrigin> origins_;
  FileStamp stamp_;  // of the file as last read or written here
  bool writable_ = true;  // false when an unreadable file could not be moved aside
};
