#include "scm/explorer_rows.h"

#include <QMetaObject>
#include <QMimeData>
#include <QUrl>

#include "kit/localization_manager.h"
#include "kit/text/native_name.h"
#include "kit/paths.h"
#include "navigation/model/navigator_row_builder.h"
#include "scm/file_tree_loader.h"
#include "scm/file_tree_store.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

namespace {

// The file URL of a path from its own bytes, so a name that is not UTF-8 reaches the peer intact.
QByteArray explorerFileUrl(const QString& path) {
  return "file://" + NativeName::encode(path).toPercentEncoding("/");
}

}  // namespace

ExplorerRows::ExplorerRows(WorkspaceStore* workspace, WorktreeStore* worktrees, FileTreeStore* store, QObject* parent)
    : QAbstractListModel(parent), workspace_(workspace), worktrees_(worktrees), store_(store) {
  connect(workspace_, &WorkspaceStore::workspacesChanged, this, &ExplorerRows::scheduleRebuild);
  connect(workspace_, &WorkspaceStore::activeIdChanged, this, &ExplorerRows::scheduleRebuild);
  connect(store_, &FileTreeStore::dirCacheChanged, this, [this] {
    if (!building_) scheduleRebuild();
  });
  connect(store_, &FileTreeStore::gitStatusChanged, this, &ExplorerRows::statusChanged);
  if (worktrees_) connect(worktrees_, &WorktreeStore::reposChanged, this, &ExplorerRows::scheduleRebuild);
}

int ExplorerRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant ExplorerRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  const ExplorerRow& r = rows_.at(index.row());
  if (role == Qt::ToolTipRole) {
    const GitFileStatus* record = status(r);
    if (record && record->isUnmerged()) return localized(QStringLiteral("Explorer Conflict Tooltip"));
    return {};
  }
  if (role != Qt::DisplayRole) return {};
  return r.kind == ExplorerRow::Kind::section ? r.node.displayName : r.entry.name;
}

Qt::ItemFlags ExplorerRows::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const Qt::ItemFlags base = Qt::ItemIsEnabled;
  return rows_.at(index.row()).kind == ExplorerRow::Kind::entry ? base | Qt::ItemIsDragEnabled : base;
}

QStringList ExplorerRows::mimeTypes() const { return {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")}; }

QMimeData* ExplorerRows::mimeData(const QModelIndexList& indexes) const {
  QByteArray uris;
  QStringList paths;
  for (const QModelIndex& index : indexes) {
    if (!index.isValid() || index.row() >= rows_.size()) continue;
    const ExplorerRow& r = rows_.at(index.row());
    if (r.kind != ExplorerRow::Kind::entry) continue;
    uris += explorerFileUrl(r.entry.path) + "\r\n";
    paths.append(NativeName::display(r.entry.path));
  }
  if (paths.isEmpty()) return nullptr;
  auto* mime = new QMimeData;
  // Set raw: QMimeData::setUrls would re-encode the path as UTF-8 text.
  mime->setData(QStringLiteral("text/uri-list"), uris);
  mime->setText(paths.join(QLatin1Char('\n')));
  return mime;
}

QString ExplorerRows::activeProjectId() const {
  const std::optional<AppWorkspace> active = workspace_->active();
  if (!active) return {};
  const std::optional<QString> id = workspace_->explorerProjectId(active->selectedProjectId);
  if (!id) return {};
  for (const WorkspaceProject& project : active->projects)
    if (project.id == *id) return *id;
  return {};
}

bool ExplorerRows::showDotfiles() const {
  const std::optional<AppWorkspace> active = workspace_->active();
  return active && active->showDotfiles.value_or(false);
}

void ExplorerRows::scheduleRebuild() {
  if (rebuildQueued_) return;
  rebuildQueued_ = true;
  QMetaObject::invokeMethod(this, [this] {
    rebuildQueued_ = false;
    rebuild();
  }, Qt::QueuedConnection);
}

void ExplorerRows::rebuild() {
  QList<ExplorerRow> fresh = build();
  if (fresh == rows_) return;
  beginResetModel();
  rows_ = std::move(fresh);
  endResetModel();
}

QList<ExplorerRow> ExplorerRows::build() {
  QList<ExplorerRow> rows;
  const std::optional<AppWorkspace> active = workspace_->active();
  const QString projectId = activeProjectId();
  if (!active || projectId.isEmpty()) return rows;
  const bool dotfiles = showDotfiles();
  // Resolved once here, not per entry: a level can hold tens of thousands of entries.
  QSet<QString> openFolders;
  for (const QString& stored : active->expandedDirectoryPaths.value_or(QStringList{})) openFolders.insert(Paths::canonical(stored));
  const QList<RepoGroup> repos = worktrees_ ? worktrees_->repos() : QList<RepoGroup>{};
  building_ = true;
  for (const WorkspaceProject& project : active->projects) {
    if (project.id != projectId) continue;
    for (const NavigatorWorktreeNode& node : NavigatorRowBuilder::worktrees(project, repos)) {
      ExplorerRow section;
      section.worktreeRoot = node.path;
      section.node = node;
      section.expanded = workspace_->isWorktreeExpanded(projectId, node.path);
      rows.append(section);
      if (section.expanded) appendLevel(rows, section, node.path, 0, dotfiles, openFolders);
    }
    break;
  }
  building_ = false;
  return rows;
}

void ExplorerRows::appendLevel(QList<ExplorerRow>& rows, const ExplorerRow& section, const QString& dir, int depth,
                               bool dotfiles, const QSet<QString>& openFolders) {
  for (const FileTreeEntry& entry : store_->children(dir, dotfiles)) {
    ExplorerRow r;
    r.kind = ExplorerRow::Kind::entry;
    r.worktreeRoot = section.worktreeRoot;
    r.node = section.node;
    r.entry = entry;
    r.depth = depth;
    r.expanded = entry.isDirectory && !openFolders.isEmpty() && openFolders.contains(Paths::canonical(entry.path));
    rows.append(r);
    if (r.expanded) appendLevel(rows, section, entry.path, depth + 1, dotfiles, openFolders);
  }
}

void ExplorerRows::statusChanged(const QString& worktreeKey) {
  int first = -1;
  int last = -1;
  for (int i = 0; i < rows_.size(); ++i) {
    if (FileTreeStore::worktreeKey(rows_.at(i).worktreeRoot) != worktreeKey) continue;
    if (first < 0) first = i;
    last = i;
  }
  if (first >= 0) Q_EMIT dataChanged(index(first), index(last));
}

const GitFileStatus* ExplorerRows::status(const ExplorerRow& r) const {
  if (r.kind != ExplorerRow::Kind::entry) return nullptr;
  const std::optional<QString> rel = FileTreeLoader::relativePath(r.entry.path, r.worktreeRoot);
  if (!rel || *rel == u".") return nullptr;
  const GitStatusMap* map = store_->statusMap(r.worktreeRoot);
  if (!map || map->isEmpty()) return nullptr;
  return map->find(*rel);
}

std::optional<QChar> ExplorerRows::badge(const ExplorerRow& r) const {
  const GitFileStatus* record = status(r);
  if (!record) return std::nullopt;
  if (record->isUnmerged()) return QLatin1Char('!');
  return record->badge();
}

bool ExplorerRows::canViewDiff(const ExplorerRow& r) const {
  if (r.entry.isDirectory) return false;
  const GitFileStatus* record = status(r);
  return record && record->area() != SourceControlArea::untracked;
}

int ExplorerRows::dirtyCount(const ExplorerRow& r) const {
  if (store_->statusMap(r.worktreeRoot)) return store_->dirtyCount(r.worktreeRoot);
  return int(std::max<std::int64_t>(0, r.node.dirtyCount));
}
