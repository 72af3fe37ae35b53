#include "worktrees/workspace_store.h"

#include <QFileInfo>
#include <QSet>

#include "kit/bounded_file.h"
#include "worktrees/repo_queries.h"
#include "worktrees/workspace_file.h"
#include "worktrees/worktree_changes.h"
#include "kit/atomic_file_writer.h"
#include "kit/corrupt_store.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/store_lock.h"
#include "kit/stores/store_folder_watch.h"
#include "kit/test_host.h"

namespace {

constexpr qint64 kWorkspaceFileLimit = 16 * 1024 * 1024;

std::optional<QString>& workspaceFileOverride() {
  static std::optional<QString> path;
  return path;
}

std::function<QStringList()>& legacyFoldersReader() {
  static std::function<QStringList()> reader;
  return reader;
}

bool isExistingFolder(const QString& path) { return QFileInfo(path).isDir(); }

// The root is the folder or one of its parents (a root ending in /repo never holds /repo2).
bool rootHolds(const QString& root, const QString& folder) {
  return folder == root || folder.startsWith(root == QLatin1String("/") ? root : root + QLatin1Char('/'));
}

}  // namespace

void WorkspaceStore::setFileOverride(const std::optional<QString>& path) { workspaceFileOverride() = path; }

void WorkspaceStore::setLegacyFolders(std::function<QStringList()> reader) {
  legacyFoldersReader() = std::move(reader);
}

std::optional<QString> WorkspaceStore::fileOverride() { return workspaceFileOverride(); }

QString WorkspaceStore::file() {
  if (workspaceFileOverride()) return *workspaceFileOverride();
  if (TestHost::isRunning()) return TestHost::scratchFile(QStringLiteral("workspaces.json"));
  Paths::ensureStateDirectory();
  return Paths::stateFile(QStringLiteral("workspaces.json"));
}

WorkspaceStore::WorkspaceStore(QObject* parent) : QObject(parent) {
  const StoreLock guard(storeFile());
  load();
}

WorkspaceStore::WorkspaceStore(const QString& file, QObject* parent) : QObject(parent), file_(file) {
  const StoreLock guard(storeFile());
  load();
}

QString WorkspaceStore::storeFile() const { return file_ ? *file_ : file(); }

void WorkspaceStore::setWorkspaces(const QList<AppWorkspace>& workspaces) {
  if (workspaces == workspaces_) return;
  workspaces_ = workspaces;
  Q_EMIT workspacesChanged();
}

void WorkspaceStore::setActiveId(const std::optional<QString>& id) {
  if (id == activeId_) return;
  activeId_ = id;
  Q_EMIT activeIdChanged();
}

std::optional<qsizetype> WorkspaceStore::indexOfActive() const {
  if (workspaces_.isEmpty()) return std::nullopt;
  if (activeId_)
    for (qsizetype i = 0; i < workspaces_.size(); ++i)
      if (workspaces_[i].id == *activeId_) return i;
  return 0;
}

std::optional<AppWorkspace> WorkspaceStore::active() const {
  const std::optional<qsizetype> index = indexOfActive();
  if (!index) return std::nullopt;
  return workspaces_[*index];
}

void WorkspaceStore::mutateActive(const std::function<void(AppWorkspace&)>& apply) {
  change([&] {
    const std::optional<qsizetype> index = indexOfActive();
    if (!index) return false;
    apply(workspaces_[*index]);
    Q_EMIT workspacesChanged();  // also when the change altered nothing
    return true;
  });
}

void WorkspaceStore::change(const std::function<bool()>& apply) {
  const QString path = storeFile();
  const StoreLock guard(path);
  reloadIfReplaced(path);
  if (apply()) persist(false);
}

void WorkspaceStore::followOtherWriters() {
  StoreFolderWatch::follow(this, storeFile(), [this] { reloadIfReplaced(storeFile()); });
}

void WorkspaceStore::reloadIfReplaced(const QString& path) {
  if (FileStamp::of(path) == stamp_) return;
  if (const std::optional<WorkspaceFile::Payload> payload = readStored(path)) adoptStored(*payload);
}

void WorkspaceStore::persist(bool migrated) {
  if (!writable_) return;
  WorkspaceFile::Payload payload{workspaces_, activeId_, migrated ? std::optional<bool>(true) : std::nullopt};
  QString error;
  if (!AtomicFileWriter::write(storeFile(), WorkspaceFile::encode(payload), &error))
    DebugLog::event(QStringLiteral("workspace_store_write_failed"), {{QStringLiteral("error"), error}});
  else
    stamp_ = FileStamp::of(storeFile());
}

// A missing file starts from the migration, silently, and so does one that cannot be read (set
// aside first; when it cannot be, the migration's result stays in memory and is never written).
void WorkspaceStore::load() {
  const std::optional<WorkspaceFile::Payload> payload = readStored(storeFile());
  if (payload)
    adoptStored(*payload);
  else
    migrateFromLegacy();
}

std::optional<WorkspaceFile::Payload> WorkspaceStore::readStored(const QString& path) {
  stamp_ = FileStamp::of(path);  // before the read: a write during it shows as a newer stamp
  if (!GitWorktrees::pathOccupied(path)) return std::nullopt;
  // A link at the path is not followed: it is set aside like a file that does not decode.
  const BoundedFile::StoreRead stored = BoundedFile::readStore(path, kWorkspaceFileLimit);
  std::optional<WorkspaceFile::Payload> payload =
      stored.state == BoundedFile::StoreRead::State::read ? WorkspaceFile::decode(stored.bytes) : std::nullopt;
  if (!payload) {
    const QString aside = CorruptStore::moveAside(path);
    if (aside.isEmpty()) {
      writable_ = false;
      DebugLog::event(QStringLiteral("workspace_store_unreadable"), {{QStringLiteral("file"), path}});
    } else {
      CorruptStore::notifyOnce(path, aside);
    }
    return std::nullopt;
  }
  if (payload->workspaces.isEmpty()) return std::nullopt;
  return payload;
}

void WorkspaceStore::adoptStored(const WorkspaceFile::Payload& payload) {
  QList<AppWorkspace> pruned;
  for (const AppWorkspace& workspace : payload.workspaces) pruned.append(pruneProjects(workspace));
  setWorkspaces(pruned);
  setActiveId(payload.activeId ? payload.activeId : std::optional<QString>(pruned.first().id));
}

AppWorkspace WorkspaceStore::pruneProjects(AppWorkspace workspace) {
  QList<WorkspaceProject> kept;
  QSet<QString> keptIds;
  for (const WorkspaceProject& project : workspace.projects)
    if (isExistingFolder(project.repoRoot)) {
      kept.append(project);
      keptIds.insert(project.id);
    }
  workspace.projects = kept;
  QStringList pins;
  for (const QString& root : workspace.pinnedRepoRoots)
    if (isExistingFolder(root)) pins.append(root);
  workspace.pinnedRepoRoots = pins;
  const std::optional<QString> first = kept.isEmpty() ? std::nullopt : std::optional<QString>(kept.first().id);
  if (workspace.selectedProjectId && !keptIds.contains(*workspace.selectedProjectId)) {
    workspace.selectedProjectId = first;
    workspace.selectedWorktreePath.reset();
  }
  if (workspace.explorerProjectId && !keptIds.contains(*workspace.explorerProjectId))
    workspace.explorerProjectId = workspace.selectedProjectId ? workspace.selectedProjectId : first;
  return workspace;
}

void WorkspaceStore::migrateFromLegacy() {
  const QStringList legacy = legacyFoldersReader() ? legacyFoldersReader()() : QStringList();
  QList<WorkspaceProject> projects;
  QSet<QString> roots;
  for (const QString& cwd : legacy) {
    const QString folder = Paths::canonical(cwd);
    if (!isExistingFolder(folder)) continue;
    const RepoProbe probe = GitWorktrees::probe(folder);
    if (probe.unavailable()) continue;
    const GitRepo* repo = probe.repo();
    const QString root = repo ? Paths::canonical(repo->mainRoot) : folder;
    if (roots.contains(root)) continue;
    roots.insert(root);
    WorkspaceProject project;
    project.id = WorkspaceFile::newId();
    project.name = Paths::lastPathComponent(root);
    project.repoRoot = root;
    project.isFolderOnly = repo == nullptr;
    projects.append(project);
  }
  AppWorkspace workspace;
  workspace.id = WorkspaceFile::newId();
  workspace.name = localized(QStringLiteral("Workspace Default Name"));
  workspace.projects = projects;
  if (!projects.isEmpty()) workspace.selectedProjectId = projects.first().id;
  setWorkspaces({workspace});
  setActiveId(workspace.id);
  persist(true);
}

void WorkspaceStore::focusSession(const std::optional<QUuid>& id) {
  mutateActive([&id](AppWorkspace& w) { w.focusedSessionId = id; });
}

void WorkspaceStore::activateNewWorktree(const QString& path, const QString& projectId, const QUuid& sessionId) {
  const QString normalised = Paths::canonical(path);
  mutateActive([&](AppWorkspace& w) {
    w.selectedProjectId = projectId;
    w.selectedWorktreePath = normalised;
    w.focusedSessionId = sessionId;
  });
}

std::optional<WorkspaceProject> WorkspaceStore::projectContaining(const QString& cwd) const {
  const std::optional<qsizetype> index = indexOfActive();
  if (!index) return std::nullopt;
  const QString folder = Paths::canonical(cwd);
  for (const WorkspaceProject& project : workspaces_[*index].projects)
    if (rootHolds(Paths::canonical(project.repoRoot), folder)) return project;
  return std::nullopt;
}

void WorkspaceStore::alignSelection(const QString& cwd, const QUuid& sessionId) {
  const std::optional<WorkspaceProject> project = projectContaining(cwd);
  if (!project) return;
  const QString folder = Paths::canonical(cwd);
  mutateActive([&](AppWorkspace& w) {
    w.selectedProjectId = project->id;
    w.selectedWorktreePath = folder;
    w.focusedSessionId = sessionId;
  });
}

QString WorkspaceStore::worktreeKey(const QString& projectId, const QString& path) {
  return projectId + QLatin1Char('|') + Paths::canonical(path);
}
