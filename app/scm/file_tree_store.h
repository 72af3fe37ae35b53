// The file data of one right panel: the cached folder listings and the git status map of every
// worktree shown, shared by the file tree and the source-control list. A status comes from the
// store's own read or, for a worktree that another reader measures (the worktree store's rows),
// from that reader's read handed in (`readElsewhere`, `takeStatus`), so one `git status` serves
// both. Main thread only; status reads run on the git pool. Keys are resolved paths
// (`Paths::canonical`).
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "scm/file_tree_entry.h"
#include "scm/git_file_status.h"
#include "worktrees/git_values.h"

class FileTreeStore : public QObject {
  Q_OBJECT
 public:
  explicit FileTreeStore(QObject* parent = nullptr);

  // The cached listing, or a fresh one (cached, an empty one too, until invalidated).
  QList<FileTreeEntry> children(const QString& dir, bool showDotfiles);
  // Drops the listings of `directory` and of every folder under it, both dotfile settings.
  void invalidate(const QString& directory);
  void invalidateAll();

  // Starts a status read of the worktree: `readElsewhere`'s, when it takes the worktree, else
  // the store's own. A request while the store's own read runs is remembered, and any number of
  // them give exactly one more read after it.
  void refreshGitStatus(const QString& worktreePath);
  // Starts a read of the worktree's status whose answer comes back through `takeStatus`, and
  // says true; false when it does not read that worktree (the store then reads it itself).
  std::function<bool(const QString& worktreePath)> readElsewhere;
  // A status read elsewhere, applied as the store's own reads are (ignored entries left out).
  void takeStatus(const QString& worktreePath, const GitStatusListing& listing);
  // Entries of the worktree's last good status map; 0 when it was never read.
  int dirtyCount(const QString& worktreePath) const;

  // The last good map of a worktree (none before its first successful read).
  const GitStatusMap* statusMap(const QString& worktreePath) const;
  // git's first error line of the worktree's last read when it failed; none after a success.
  std::optional<QString> statusError(const QString& worktreePath) const;
  bool isLoading(const QString& worktreePath) const;
  // The filter drivers the worktree's configuration defines, which its last status read left
  // out (contents compared unfiltered); empty when there are none or before the first read.
  QStringList filtersLeftOut(const QString& worktreePath) const;

  const QHash<QString, GitStatusMap>& gitByWorktree() const { return gitByWorktree_; }
  const QHash<QString, QList<FileTreeEntry>>& dirCache() const { return dirCache_; }
  const QSet<QString>& loadingGit() const { return loadingGit_; }

  static QString worktreeKey(const QString& worktreePath);

 Q_SIGNALS:
  // A worktree's map or error changed (never for a read that found what was there).
  void gitStatusChanged(const QString& worktreeKey);
  void loadingGitChanged();
  void dirCacheChanged();

 private:
  struct StatusRead {
    bool ok = false;
    GitStatusMap map;
    QString error;
    QStringList filtersLeftOut;
  };
  static StatusRead readStatus(const QString& worktreePath);
  void startRead(const QString& key, const QString& worktreePath);
  void applyRead(const QString& key, StatusRead read);
  // The store's own read of `key` ended: the one asked for meanwhile starts, or loading ends.
  void readEnded(const QString& key);

  QHash<QString, GitStatusMap> gitByWorktree_;
  QHash<QString, QString> gitErrors_;
  QHash<QString, QStringList> filtersLeftOut_;
  QHash<QString, QList<FileTreeEntry>> dirCache_;
  QSet<QString> loadingGit_;
  QHash<QString, QString> readAgain_;  // key to the path of a request that came during a read
};
