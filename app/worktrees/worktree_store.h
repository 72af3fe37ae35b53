// The observable worktrees of the repositories the user works in. A refresh probes its seeds
// and the pinned paths into repositories (pass 1), then fills in, repository by repository and
// in the background, each worktree's status and merge state (pass 2) and size (pass 3). Every
// field lives on the main thread; a newer refresh drops every result of an older one. A worktree
// listed again (same folder, branch and base), by the next listing or by a later one (back in a
// workspace left for another), keeps its last measured status and merge state until its own
// pass answers, so that listing an unchanged repository again moves no row; a new one has none.
//
// It is also the one place the views that show the disk (the navigator's rows, Source Control,
// the explorer) hear of outside changes: the one watch of the disk hands its batches in
// (`takeDiskChanges`), the store measures the worktrees they touch and tells the file views
// (`diskChanged`, then the status each measure read, `statusListed`, so one `git status` serves
// the rows and the files), and asks git for the list of worktrees again when that may have changed.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "worktrees/git_values.h"
#include "worktrees/repo_group.h"

class WorktreeLedger;

class WorktreeStore : public QObject {
  Q_OBJECT
 public:
  // A store over `ledger` (the shared one when none is given).
  explicit WorktreeStore(WorktreeLedger* ledger = nullptr, QObject* parent = nullptr);

  // Starts a refresh and returns at once. Unforced, it does nothing while a listing runs or
  // within 20 s of the last applied listing.
  void refresh(const QStringList& seeds, bool forcado);
  // Measures again, in the background, the status and merge state of the listed worktree at
  // `path` (links resolved), as pass 2 does, without a new listing; nothing (false) for a path no
  // row holds. A later refresh drops the answer for the row, though its status is still told
  // (`statusListed`); two requests while one runs give one more measure.
  bool remeasure(const QString& path);
  // Whether a row that is not prunable holds the worktree at `path` (links resolved): a path
  // `remeasure` measures, and every listing measures.
  bool lists(const QString& path) const;
  // What the one watch of the disk saw: the listed worktrees and followed folders a batch
  // concerns and the directories whose contents changed (none when only git's answer may have
  // changed, as for a worktree asked again at an interval). Each worktree is measured again, then
  // `diskChanged` tells the views that list files.
  void takeDiskChanges(const QStringList& worktrees, const QSet<QString>& directories);
  // Lists the worktrees again (a forced refresh with the latest refresh's seeds), once the listing
  // under way, if any, has ended; nothing before a first refresh.
  void relist();
  // Plain folders shown beside the repositories: followed by the same watch, never asked of git.
  void setFollowedFolders(const QStringList& folders);
  const QStringList& followedFolders() const { return followedFolders_; }
  // The worktrees the watch follows only by asking git again at an interval; their rows say so
  // (`RepoGroup::Row::followedLoosely`).
  void setLooselyFollowed(const QSet<QString>& worktrees);
  // Adds a path probed by every later refresh; removing one drops its group at once.
  void pin(const QString& path);
  void unpin(const QString& path);
  void setPinned(const QStringList& paths);

  const QList<RepoGroup>& repos() const { return repos_; }
  bool loading() const { return loading_; }
  bool gitMissing() const { return gitMissing_; }
  std::optional<QDateTime> checkedAt() const { return checkedAt_; }
  const QSet<QString>& measuring() const { return measuring_; }
  // The worktrees measured again right now (`remeasure`).
  const QSet<QString>& remeasuring() const { return remeasuring_; }
  const QSet<QString>& sizing() const { return sizing_; }
  const QStringList& pinned() const { return pinned_; }

  // The clock of the 20 s rule and of `checkedAt` (tests set their own).
  void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

  // Pass 1, blocking: the groups of the repositories behind `paths`, in the order of `paths`. It
  // runs on the git pool, which a process may leave running at exit, so it reads no locale: the
  // default locale's data is a global that exit destroys under it.
  static QList<RepoGroup> primeiroPasse(const QStringList& paths);
  // Groups by folder name, under the default locale (main thread).
  static void ordenarGrupos(QList<RepoGroup>& groups);
  // Row order: the main worktree first, prunable ones last, the rest by name.
  static void ordenar(QList<RepoGroup::Row>& rows);

 Q_SIGNALS:
  void reposChanged();
  void progressChanged();  // loading, gitMissing, checkedAt, measuring or sizing
  void pinnedChanged();
  void followedFoldersChanged();
  // The disk changed under these worktrees (and folders), in these directories.
  void diskChanged(const QStringList& worktrees, const QSet<QString>& directories);
  // A measure (of a listing or asked again) read the status of the worktree at `path`: the files
  // it lists, for the views that show them. Told once per measure, never older than one told before.
  void statusListed(const QString& path, const GitStatusListing& listing);

 private:
  using StatusTable = QHash<QString, std::optional<GitStatus>>;
  using MergeTable = QHash<QString, bool>;
  using SizeTable = QHash<QString, std::int64_t>;

  void aplicar(QList<RepoGroup> groups, int token);
  void segundoPasse(int token);
  void terceiroPasse(int token);
  void aplicarStatus(const StatusTable& statuses, const MergeTable& merges, const QString& em, int token);
  void aplicarTamanho(const SizeTable& sizes, const QString& em, int token);
  void tellListings(const QHash<QString, GitStatusListing>& listings, quint64 serial);
  void aplicarRemedida(const QString& path, const StatusTable& statuses, const MergeTable& merges, int token);
  RepoGroup* groupOf(const QString& identity);
  WorktreeLedger& ledger() const;

  QList<RepoGroup> repos_;
  QList<RepoGroup> unlisted_;  // as last listed, the repositories the latest listing does not hold
  bool loading_ = false;
  bool gitMissing_ = false;
  std::optional<QDateTime> checkedAt_;
  QSet<QString> measuring_;
  QSet<QString> sizing_;
  QSet<QString> remeasuring_;  // paths measured again right now
  QSet<QString> remeasureAgain_;  // paths asked for again while their measure ran
  QStringList pinned_;
  QStringList seeds_;  // of the latest refresh
  bool relistAgain_ = false;
  QStringList followedFolders_;
  QSet<QString> looselyFollowed_;
  int geracao_ = 0;
  std::optional<QDateTime> ultimaCarga_;
  WorktreeLedger* ledger_ = nullptr;
  std::function<QDateTime()> clock_;
  quint64 measureSerial_ = 0;                  // of the latest measure started
  QHash<QString, quint64> listingSerials_;     // per worktree, the measure whose status was told last
};
