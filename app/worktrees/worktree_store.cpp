#include "worktrees/worktree_store.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

#include "worktrees/git_read.h"
#include "worktrees/repo_queries.h"
#include "worktrees/worktree_ledger.h"
#include "kit/name_order.h"
#include "kit/paths.h"

namespace {

constexpr qint64 kUnforcedPauseSeconds = 20;

std::optional<QString> lastCommitOf(const QString& worktree) {
  const GitWorktrees::Output log =
      GitWorktrees::runGitRead(worktree, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%h %s")});
  const QString line = log.out.trimmed();
  if (line.isEmpty()) return std::nullopt;
  return line;
}

RepoGroup groupFromRepo(const GitRepo& repo) {
  RepoGroup group;
  group.identity = repo.identity;
  group.mainRoot = repo.mainRoot;
  group.worktreesListed = repo.worktreesListed;
  for (const GitWorktree& tree : repo.worktrees) {
    RepoGroup::Row row;
    row.tree = tree;
    row.byTool = tree.path.contains(QLatin1String("/.claude/worktrees/"));
    row.lastCommit = lastCommitOf(tree.path);
    group.worktrees.append(row);
  }
  return group;
}

// What pass 2 needs of one row.
struct StatusTarget {
  QString path;
  std::optional<QString> originBase;
  std::optional<QString> branch;
  bool isMain = false;
};

struct StatusResults {
  QHash<QString, std::optional<GitStatus>> statuses;
  QHash<QString, bool> merges;
  QHash<QString, GitStatusListing> listings;
};

StatusResults measureStatuses(const QList<StatusTarget>& targets, const std::optional<QString>& mainBranch,
                              const QString& mainRoot) {
  StatusResults results;
  for (const StatusTarget& target : targets) {
    const std::optional<QString> base = target.originBase ? target.originBase : mainBranch;
    GitStatusListing listing;
    const std::optional<GitStatus> status = GitWorktrees::status(target.path, base, &listing);
    results.statuses.insert(target.path, status);
    results.listings.insert(target.path, std::move(listing));
    if (target.isMain || !target.branch) continue;
    std::optional<QString> reference = target.originBase;
    if (!reference && status) reference = status->upstream;
    if (!reference) reference = mainBranch;
    const bool merged = reference && !reference->isEmpty() &&
                        GitWorktrees::isMerged(*target.branch, *reference, mainRoot);
    results.merges.insert(target.path, merged);
  }
  return results;
}

QHash<QString, std::int64_t> measureSizes(const QStringList& paths) {
  QHash<QString, std::int64_t> sizes;
  for (const QString& path : paths)
    if (const auto bytes = GitWorktrees::diskUsage(path)) sizes.insert(path, *bytes);
  return sizes;
}

// Whether what was measured of `before` still describes `after`, the same worktree listed again:
// the same folder on the same branch, measured against the same base. A worktree that changed
// branch or base, or whose folder went or came back, starts over.
bool measuresStillApply(const RepoGroup::Row& before, const RepoGroup::Row& after) {
  const auto baseOf = [](const RepoGroup::Row& row) {
    return row.origin ? std::optional<QString>(row.origin->base) : std::nullopt;
  };
  return before.tree.path == after.tree.path && before.tree.branch == after.tree.branch &&
         before.tree.isMain == after.tree.isMain && !before.tree.prunable && !after.tree.prunable &&
         baseOf(before) == baseOf(after);
}

const RepoGroup* groupWithIdentity(const QList<RepoGroup>& groups, const QString& identity) {
  const auto found = std::find_if(groups.cbegin(), groups.cend(),
                                  [&identity](const RepoGroup& group) { return group.identity == identity; });
  return found == groups.cend() ? nullptr : &*found;
}

// A listing's rows keep the status and merge state last measured of the same worktree in
// `earlier` (the first of its groups of the same repository) until their own pass answers, so
// that listing an unchanged repository again moves no row and shows no row as being measured; a
// new row has none yet. Sizes, which neither the order nor the badges read, start over.
void keepLastMeasures(const QList<RepoGroup>& earlier, RepoGroup& group) {
  const RepoGroup* before = groupWithIdentity(earlier, group.identity);
  if (!before) return;
  QHash<QString, const RepoGroup::Row*> byPath;
  for (const RepoGroup::Row& row : before->worktrees) byPath.insert(row.tree.path, &row);
  for (RepoGroup::Row& row : group.worktrees) {
    const RepoGroup::Row* old = byPath.value(row.tree.path, nullptr);
    if (!old || !measuresStillApply(*old, row)) continue;
    row.status = old->status;
    row.statusFailed = old->statusFailed;
    row.mergedIntoBase = old->mergedIntoBase;
  }
}

}  // namespace

WorktreeStore::WorktreeStore(WorktreeLedger* ledger, QObject* parent)
    : QObject(parent), ledger_(ledger), clock_([] { return QDateTime::currentDateTimeUtc(); }) {}

WorktreeLedger& WorktreeStore::ledger() const { return ledger_ ? *ledger_ : WorktreeLedger::shared(); }

void WorktreeStore::refresh(const QStringList& seeds, bool forcado) {
  if (!forcado) {
    if (loading_) return;
    if (ultimaCarga_ && ultimaCarga_->secsTo(clock_()) < kUnforcedPauseSeconds) return;
  }
  seeds_ = seeds;
  relistAgain_ = false;
  const bool missing = !GitWorktrees::isAvailable();
  if (missing != gitMissing_) {
    gitMissing_ = missing;
    Q_EMIT progressChanged();
  }
  if (gitMissing_) {
    repos_.clear();
    Q_EMIT reposChanged();
    return;
  }
  const int token = ++geracao_;
  loading_ = true;
  Q_EMIT progressChanged();
  QStringList paths;
  for (const QString& path : seeds + pinned_)
    if (!paths.contains(path)) paths.append(path);
  GitWorktrees::offload(this, [paths] { return primeiroPasse(paths); },
                        [this, token](QList<RepoGroup> groups) { aplicar(std::move(groups), token); });
}

void WorktreeStore::takeDiskChanges(const QStringList& worktrees, const QSet<QString>& directories) {
  for (const QString& worktree : worktrees) remeasure(worktree);
  Q_EMIT diskChanged(worktrees, directories);
}

void WorktreeStore::relist() {
  if (!ultimaCarga_ && !loading_) return;
  if (loading_) {
    relistAgain_ = true;
    return;
  }
  refresh(seeds_, true);
}

void WorktreeStore::setFollowedFolders(const QStringList& folders) {
  if (folders == followedFolders_) return;
  followedFolders_ = folders;
  Q_EMIT followedFoldersChanged();
}

void WorktreeStore::setLooselyFollowed(const QSet<QString>& worktrees) {
  if (worktrees == looselyFollowed_) return;
  looselyFollowed_ = worktrees;
  bool changed = false;
  for (RepoGroup& group : repos_)
    for (RepoGroup::Row& row : group.worktrees) {
      const bool loose = looselyFollowed_.contains(row.tree.path);
      changed = changed || row.followedLoosely != loose;
      row.followedLoosely = loose;
    }
  if (changed) Q_EMIT reposChanged();
}

void WorktreeStore::pin(const QString& path) {
  if (pinned_.contains(path)) return;
  pinned_.append(path);
  Q_EMIT pinnedChanged();
}

void WorktreeStore::unpin(const QString& path) {
  if (pinned_.removeAll(path) > 0) Q_EMIT pinnedChanged();
  const qsizetype removed =
      repos_.removeIf([&path](const RepoGroup& group) { return group.mainRoot == path; });
  if (removed > 0) Q_EMIT reposChanged();
}

void WorktreeStore::setPinned(const QStringList& paths) {
  if (paths == pinned_) return;
  pinned_ = paths;
  Q_EMIT pinnedChanged();
}

QList<RepoGroup> WorktreeStore::primeiroPasse(const QStringList& paths) {
  QList<RepoGroup> groups;
  QSet<QString> seen;
  for (const QString& path : paths) {
    const RepoProbe probed = GitWorktrees::probe(path);
    const GitRepo* repo = probed.repo();
    if (!repo || seen.contains(repo->identity)) continue;
    seen.insert(repo->identity);
    groups.append(groupFromRepo(*repo));
  }
  return groups;
}

void WorktreeStore::ordenarGrupos(QList<RepoGroup>& groups) {
  const QCollator& collator = NameOrder::collator();
  std::stable_sort(groups.begin(), groups.end(), [&collator](const RepoGroup& a, const RepoGroup& b) {
    return collator.compare(QFileInfo(a.mainRoot).fileName(), QFileInfo(b.mainRoot).fileName()) < 0;
  });
}

void WorktreeStore::ordenar(QList<RepoGroup::Row>& rows) {
  const QCollator& collator = NameOrder::collator();
  const auto name = [](const RepoGroup::Row& row) { return row.tree.branch.value_or(row.tree.path); };
  std::stable_sort(rows.begin(), rows.end(), [&](const RepoGroup::Row& a, const RepoGroup::Row& b) {
    if (a.tree.isMain != b.tree.isMain) return a.tree.isMain;
    const bool aPrunable = a.tree.prunable.has_value();
    const bool bPrunable = b.tree.prunable.has_value();
    if (aPrunable != bPrunable) return !aPrunable;
    return collator.compare(name(a), name(b)) < 0;
  });
}

void WorktreeStore::aplicar(QList<RepoGroup> groups, int token) {
  if (token != geracao_) return;
  loading_ = false;
  checkedAt_ = clock_();
  ultimaCarga_ = checkedAt_;
  QStringList livePaths;
  QStringList listedRoots;
  // What was last measured: the listing replaced, then the repositories earlier listings held
  // and it did not (those of a workspace left for another).
  QList<RepoGroup> earlier = std::move(repos_);
  earlier.append(unlisted_);
  ordenarGrupos(groups);
  for (RepoGroup& group : groups) {
    for (RepoGroup::Row& row : group.worktrees) {
      row.origin = ledger().origin(row.tree.path);
      row.status.reset();
      row.statusFailed = false;
      row.diskBytes.reset();
      row.mergedIntoBase.reset();
      row.followedLoosely = looselyFollowed_.contains(row.tree.path);
      livePaths.append(row.tree.path);
    }
    keepLastMeasures(earlier, group);
    ordenar(group.worktrees);
    if (group.worktreesListed) listedRoots.append(group.mainRoot);
  }
  repos_ = std::move(groups);
  unlisted_.clear();
  for (RepoGroup& group : earlier)
    if (!groupWithIdentity(repos_, group.identity) && !groupWithIdentity(unlisted_, group.identity))
      unlisted_.append(std::move(group));
  for (const RepoGroup& group : repos_) {
    measuring_.insert(group.identity);
    sizing_.insert(group.identity);
  }
  Q_EMIT reposChanged();
  Q_EMIT progressChanged();
  ledger().prune(livePaths, listedRoots);
  segundoPasse(token);
  terceiroPasse(token);
  // The disk changed again while git listed: what it answered may be older than the change.
  if (relistAgain_) refresh(seeds_, true);
}

namespace {

std::optional<QString> listedMainBranch(const RepoGroup& group) {
  for (const RepoGroup::Row& row : group.worktrees)
    if (row.tree.isMain) return row.tree.branch;
  return std::nullopt;
}

StatusTarget statusTargetOf(const RepoGroup::Row& row) {
  return {row.tree.path, row.origin ? std::optional<QString>(row.origin->base) : std::nullopt, row.tree.branch,
          row.tree.isMain};
}

}  // namespace

void WorktreeStore::segundoPasse(int token) {
  for (const RepoGroup& group : repos_) {
    const std::optional<QString> mainBranch = listedMainBranch(group);
    QList<StatusTarget> targets;
    for (const RepoGroup::Row& row : group.worktrees)
      if (!row.tree.prunable) targets.append(statusTargetOf(row));
    const QString identity = group.identity;
    const QString mainRoot = group.mainRoot;
    const quint64 serial = ++measureSerial_;
    GitWorktrees::offload(
        this, [targets, mainBranch, mainRoot] { return measureStatuses(targets, mainBranch, mainRoot); },
        [this, identity, token, serial](StatusResults results) {
          aplicarStatus(results.statuses, results.merges, identity, token);
          tellListings(results.listings, serial);
        });
  }
}

void WorktreeStore::terceiroPasse(int token) {
  for (const RepoGroup& group : repos_) {
    QStringList paths;
    for (const RepoGroup::Row& row : group.worktrees)
      if (!row.tree.prunable) paths.append(row.tree.path);
    const QString identity = group.identity;
    GitWorktrees::offload(this, [paths] { return measureSizes(paths); },
                          [this, identity, token](SizeTable sizes) { aplicarTamanho(sizes, identity, token); });
  }
}

RepoGroup* WorktreeStore::groupOf(const QString& identity) {
  for (RepoGroup& group : repos_)
    if (group.identity == identity) return &group;
  return nullptr;
}

void WorktreeStore::aplicarStatus(const StatusTable& statuses, const MergeTable& merges, const QString& em, int token) {
  if (token != geracao_) return;
  measuring_.remove(em);
  if (RepoGroup* group = groupOf(em)) {
    for (RepoGroup::Row& row : group->worktrees) {
      const auto status = statuses.constFind(row.tree.path);
      if (status != statuses.constEnd()) {
        row.status = *status;
        row.statusFailed = !status->has_value();
      }
      const auto merge = merges.constFind(row.tree.path);
      if (merge != merges.constEnd()) {
        row.mergedIntoBase = *merge;
      } else if (!row.tree.isMain && row.tree.branch && status != statuses.constEnd()) {
        row.mergedIntoBase = false;
      }
    }
    Q_EMIT reposChanged();
  }
  Q_EMIT progressChanged();
}

bool WorktreeStore::remeasure(const QString& path) {
  const QString wanted = Paths::canonical(path);
  for (const RepoGroup& group : repos_)
    for (const RepoGroup::Row& row : group.worktrees) {
      if (row.tree.prunable || Paths::canonical(row.tree.path) != wanted) continue;
      if (remeasuring_.contains(row.tree.path)) {
        remeasureAgain_.insert(row.tree.path);
        return true;
      }
      remeasuring_.insert(row.tree.path);
      const QList<StatusTarget> targets{statusTargetOf(row)};
      const std::optional<QString> mainBranch = listedMainBranch(group);
      const QString mainRoot = group.mainRoot;
      const QString listed = row.tree.path;
      const int token = geracao_;
      const quint64 serial = ++measureSerial_;
      GitWorktrees::offload(
          this, [targets, mainBranch, mainRoot] { return measureStatuses(targets, mainBranch, mainRoot); },
          [this, listed, token, serial](StatusResults results) {
            tellListings(results.listings, serial);
            aplicarRemedida(listed, results.statuses, results.merges, token);
          });
      return true;
    }
  return false;
}

bool WorktreeStore::lists(const QString& path) const {
  const QString wanted = Paths::canonical(path);
  for (const RepoGroup& group : repos_)
    for (const RepoGroup::Row& row : group.worktrees)
      if (!row.tree.prunable && Paths::canonical(row.tree.path) == wanted) return true;
  return false;
}

void WorktreeStore::tellListings(const QHash<QString, GitStatusListing>& listings, quint64 serial) {
  // Measures of one worktree may overlap (a listing's and one asked for since): an answer older
  // than the one already told is not told.
  for (auto it = listings.cbegin(); it != listings.cend(); ++it) {
    quint64& told = listingSerials_[it.key()];
    if (serial <= told) continue;
    told = serial;
    Q_EMIT statusListed(it.key(), it.value());
  }
}

void WorktreeStore::aplicarRemedida(const QString& path, const StatusTable& statuses, const MergeTable& merges, int token) {
  remeasuring_.remove(path);
  const bool again = remeasureAgain_.remove(path);
  if (token != geracao_) return;
  bool changed = false;
  for (RepoGroup& group : repos_)
    for (RepoGroup::Row& row : group.worktrees) {
      if (row.tree.path != path) continue;
      const auto status = statuses.constFind(path);
      if (status != statuses.constEnd() && (row.status != *status || row.statusFailed != !status->has_value())) {
        row.status = *status;
        row.statusFailed = !status->has_value();
        changed = true;
      }
      const auto merge = merges.constFind(path);
      if (merge != merges.constEnd() && row.mergedIntoBase != *merge) {
        row.mergedIntoBase = *merge;
        changed = true;
      }
    }
  if (changed) Q_EMIT reposChanged();
  if (again) remeasure(path);
}

void WorktreeStore::aplicarTamanho(const SizeTable& sizes, const QString& em, int token) {
  if (token != geracao_) return;
  sizing_.remove(em);
  if (RepoGroup* group = groupOf(em)) {
    for (RepoGroup::Row& row : group->worktrees) {
      const auto bytes = sizes.constFind(row.tree.path);
      if (bytes != sizes.constEnd()) row.diskBytes = *bytes;
    }
    Q_EMIT reposChanged();
  }
  Q_EMIT progressChanged();
}
