#include "worktrees/workspace_store.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <algorithm>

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

// The workspace named by the id, else the first, else none.
std::optional<qsizetype> activeIndexIn(const QList<AppWorkspace>& workspaces, const std::optional<QString>& activeId) {
  if (workspaces.isEmpty()) return std::nullopt;
  if (activeId)
    for (qsizetype i = 0; i < workspaces.size(); ++i)
      if (workspaces[i].id == *activeId) return i;
  return 0;
}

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

WorkspaceStore::~WorkspaceStore() { flush(); }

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

std::optional<qsizetype> WorkspaceStore::indexOfActive() const { return activeIndexIn(workspaces_, activeId_); }

std::optional<AppWorkspace> WorkspaceStore::active() const {
  const std::optional<qsizetype> index = indexOfActive();
  if (!index) return std::nullopt;
  return workspaces_[*index];
}

WorkspaceChange::Parts WorkspaceStore::applyToActive(QList<AppWorkspace>& workspaces,
                                                     const std::optional<QString>& activeId, const ActiveChange& apply) {
  const std::optional<qsizetype> index = activeIndexIn(workspaces, activeId);
  if (!index) return {};
  const AppWorkspace before = workspaces[*index];
  apply(workspaces[*index]);
  return WorkspaceChange::between(before, workspaces[*index]);
}

void WorkspaceStore::mutateActive(const ActiveChange& apply) {
  WorkspaceChange::Parts parts;
  change([&] {
    parts = applyToActive(workspaces_, activeId_, apply);
    return bool(parts);
  });
  if (parts) Q_EMIT workspacesChanged(parts);
}

// Another writer's file is noticed here as it is at a write: the change is applied over its newest
// state, the same rule as a change written at once.
void WorkspaceStore::updateActive(ActiveChange apply) {
  if (!writeTimer_) return mutateActive(apply);
  reloadIfReplaced(storeFile());
  const WorkspaceChange::Parts parts = applyToActive(workspaces_, activeId_, apply);
  if (!parts) return;
  unwritten_.push_back(std::move(apply));
  if (!writeTimer_->isActive()) writeTimer_->start();
  Q_EMIT workspacesChanged(parts);
}

void WorkspaceStore::writeBehind() {
  if (writeTimer_) return;
  writeTimer_ = new QTimer(this);
  writeTimer_->setSingleShot(true);
  writeTimer_->setInterval(kWriteBehindMs);
  connect(writeTimer_, &QTimer::timeout, this, &WorkspaceStore::flush);
  if (QCoreApplication::instance())
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &WorkspaceStore::flush);
}

void WorkspaceStore::flush() {
  if (writeTimer_) writeTimer_->stop();
  if (unwritten_.empty()) return;
  change([] { return true; });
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

// Every state here is written, the unwritten changes with it; a failed write keeps them for the
// next one.
void WorkspaceStore::persist(bool migrated) {
  if (!writable_) {
    unwritten_.clear();  // nothing is written this run: none is kept for a later write
    return;
  }
  WorkspaceFile::Payload payload{workspaces_, activeId_, migrated ? std::optional<bool>(true) : std::nullopt};
  QString error;
  if (!AtomicFileWriter::write(storeFile(), WorkspaceFile::encode(payload), &error)) {
    DebugLog::event(QStringLiteral("workspace_store_write_failed"), {{QStringLiteral("error"), error}});
    return;
  }
  stamp_ = FileStamp::of(storeFile());
  unwritten_.clear();
  if (writeTimer_) writeTimer_->stop();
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

// The changes not written yet are applied again over the file taken in, in their order.
void WorkspaceStore::adoptStored(const WorkspaceFile::Payload& payload) {
  QList<AppWorkspace> pruned;
  for (const AppWorkspace& workspace : payload.workspaces) pruned.append(pruneProjects(workspace));
  const std::optional<QString> activeId = payload.activeId ? payload.activeId : std::optional<QString>(pruned.first().id);
  for (const ActiveChange& apply : unwritten_) applyToActive(pruned, activeId, apply);
  setWorkspaces(pruned);
  setActiveId(activeId);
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
  updateActive([id](AppWorkspace& w) { w.focusedSessionId = id; });
}

void WorkspaceStore::activateNewWorktree(const QString& path, const QString& projectId, const QUuid& sessionId) {
  const QString normalised = Paths::canonical(path);
  ++selectionsAsked_;
  updateActive([projectId, normalised, sessionId](AppWorkspace& w) {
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

bool WorkspaceStore::isPlainFolderProject(const QString& path) const {
  const std::optional<qsizetype> index = indexOfActive();
  if (!index) return false;
  const QString folder = Paths::canonical(path);
  const QList<WorkspaceProject>& projects = workspaces_[*index].projects;
  return std::any_of(projects.cbegin(), projects.cend(), [&folder](const WorkspaceProject& project) {
    return project.isFolderOnly && Paths::canonical(project.repoRoot) == folder;
  });
}

void WorkspaceStore::alignSelection(const QString& cwd, const QUuid& sessionId) {
  const std::optional<WorkspaceProject> project = projectContaining(cwd);
  if (!project) return;
  const QString folder = Paths::canonical(cwd);
  updateActive([projectId = project->id, folder, sessionId](AppWorkspace& w) {
    w.selectedProjectId = projectId;
    w.selectedWorktreePath = folder;
    w.focusedSessionId = sessionId;
  });
}

QString WorkspaceStore::worktreeKey(const QString& projectId, const QString& path) {
  return projectId + QLatin1Char('|') + Paths::canonical(path);
}
