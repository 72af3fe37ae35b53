#include "scm/file_tree_store.h"

#include "kit/paths.h"
#include "scm/file_tree_loader.h"
#include "scm/git_file_status_parser.h"
#include "scm/git_status_queries.h"

namespace {

QString listingKey(const QString& dir, bool showDotfiles) {
  return Paths::canonical(dir) + (showDotfiles ? QStringLiteral("|1") : QStringLiteral("|0"));
}

QString firstLine(const QString& text) { return text.section(QLatin1Char('\n'), 0, 0).trimmed(); }

}  // namespace

FileTreeStore::FileTreeStore(QObject* parent) : QObject(parent) {}

QString FileTreeStore::worktreeKey(const QString& worktreePath) { return Paths::canonical(worktreePath); }

QList<FileTreeEntry> FileTreeStore::children(const QString& dir, bool showDotfiles) {
  const QString key = listingKey(dir, showDotfiles);
  if (const auto it = dirCache_.constFind(key); it != dirCache_.cend()) return *it;
  QList<FileTreeEntry> listing = FileTreeLoader::children(dir, showDotfiles);
  dirCache_.insert(key, listing);
  Q_EMIT dirCacheChanged();
  return listing;
}

void FileTreeStore::invalidate(const QString& directory) {
  const QString dropped = Paths::canonical(directory);
  bool removed = false;
  for (auto it = dirCache_.begin(); it != dirCache_.end();) {
    const QString folder = Paths::canonical(it.key().section(QLatin1Char('|'), 0, 0));
    if (Paths::relativeInside(folder, dropped)) {
      it = dirCache_.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  if (removed) Q_EMIT dirCacheChanged();
}

void FileTreeStore::invalidateAll() {
  if (dirCache_.isEmpty()) return;
  dirCache_.clear();
  Q_EMIT dirCacheChanged();
}

void FileTreeStore::refreshGitStatus(const QString& worktreePath) {
  if (readElsewhere && readElsewhere(worktreePath)) return;
  const QString key = worktreeKey(worktreePath);
  if (loadingGit_.contains(key)) {
    readAgain_.insert(key, worktreePath);
    return;
  }
  loadingGit_.insert(key);
  Q_EMIT loadingGitChanged();
  startRead(key, worktreePath);
}

void FileTreeStore::startRead(const QString& key, const QString& worktreePath) {
  GitWorktrees::offload(
      this, [worktreePath] { return readStatus(worktreePath); },
      [this, key](StatusRead read) {
        applyRead(key, std::move(read));
        readEnded(key);
      });
}

FileTreeStore::StatusRead FileTreeStore::readStatus(const QString& worktreePath) {
  StatusRead read;
  const GitWorktrees::GitRead gitRead = GitWorktrees::readCommand(worktreePath, GitWorktrees::statusArguments());
  read.filtersLeftOut = gitRead.drivers;
  const GitWorktrees::Output output = GitWorktrees::runRead(gitRead);
  read.ok = output.status == 0;
  if (read.ok) {
    read.map = GitFileStatusParser::map(GitFileStatusParser::parse(output.rawOut, worktreePath));
  } else {
    read.error = firstLine(output.message());
    if (read.error.isEmpty()) read.error = QStringLiteral("git status ended with ") + QString::number(output.status);
  }
  return read;
}

void FileTreeStore::takeStatus(const QString& worktreePath, const GitStatusListing& listing) {
  StatusRead read;
  read.ok = listing.ok;
  read.filtersLeftOut = listing.drivers;
  if (read.ok) {
    QList<GitFileStatus> statuses = GitFileStatusParser::parse(listing.porcelain, worktreePath);
    statuses.removeIf([](const GitFileStatus& status) { return status.index == u'!' && status.workTree == u'!'; });
    read.map = GitFileStatusParser::map(std::move(statuses));
  } else {
    read.error = firstLine(listing.error);
  }
  applyRead(worktreeKey(worktreePath), std::move(read));
}

void FileTreeStore::applyRead(const QString& key, StatusRead read) {
  bool changed = false;
  if (filtersLeftOut_.value(key) != read.filtersLeftOut) {
    filtersLeftOut_.insert(key, read.filtersLeftOut);
    changed = true;
  }
  if (read.ok) {
    const auto old = gitByWorktree_.constFind(key);
    if (old == gitByWorktree_.cend() || !(*old == read.map)) {
      gitByWorktree_.insert(key, std::move(read.map));
      changed = true;
    }
    changed = gitErrors_.remove(key) > 0 || changed;
  } else if (gitErrors_.value(key) != read.error || !gitErrors_.contains(key)) {
    gitErrors_.insert(key, read.error);
    changed = true;
  }
  if (changed) Q_EMIT gitStatusChanged(key);
}

void FileTreeStore::readEnded(const QString& key) {
  if (readAgain_.contains(key)) {
    startRead(key, readAgain_.take(key));
    return;
  }
  loadingGit_.remove(key);
  Q_EMIT loadingGitChanged();
}

int FileTreeStore::dirtyCount(const QString& worktreePath) const {
  const auto it = gitByWorktree_.constFind(worktreeKey(worktreePath));
  return it == gitByWorktree_.cend() ? 0 : static_cast<int>(it->size());
}

const GitStatusMap* FileTreeStore::statusMap(const QString& worktreePath) const {
  const auto it = gitByWorktree_.constFind(worktreeKey(worktreePath));
  return it == gitByWorktree_.cend() ? nullptr : &*it;
}

QStringList FileTreeStore::filtersLeftOut(const QString& worktreePath) const {
  return filtersLeftOut_.value(worktreeKey(worktreePath));
}

std::optional<QString> FileTreeStore::statusError(const QString& worktreePath) const {
  const auto it = gitErrors_.constFind(worktreeKey(worktreePath));
  if (it == gitErrors_.cend()) return std::nullopt;
  return *it;
}

bool FileTreeStore::isLoading(const QString& worktreePath) const {
  return loadingGit_.contains(worktreeKey(worktreePath));
}
