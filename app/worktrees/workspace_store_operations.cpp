// Creating, renaming, switching and removing workspaces; adding, moving, pinning and configuring
// the projects of the active workspace.
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <memory>

#include "worktrees/git_tool_runner.h"
#include "worktrees/repo_queries.h"
#include "worktrees/workspace_file.h"
#include "worktrees/workspace_store.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/text/text_lines.h"

// Workspace names are kept on one line, as team names are: control characters become spaces.
AppWorkspace WorkspaceStore::createWorkspace(const QString& name) {
  const QString trimmed = TextLines::oneLineName(name);
  AppWorkspace workspace;
  workspace.id = WorkspaceFile::newId();
  change([&] {
    workspace.name = trimmed.isEmpty() ? suggestWorkspaceName() : trimmed;
    setWorkspaces(workspaces_ + QList<AppWorkspace>{workspace});
    setActiveId(workspace.id);
    return true;
  });
  return workspace;
}

QString WorkspaceStore::suggestWorkspaceName() const {
  const QString base = localized(QStringLiteral("Workspace Untitled"));
  QSet<QString> taken;
  for (const AppWorkspace& workspace : workspaces_) taken.insert(workspace.name);
  if (!taken.contains(base)) return base;
  for (int n = 2; n <= 99; ++n) {
    const QString numbered = localizedFormat(QStringLiteral("Workspace Untitled Numbered"), {QString::number(n)});
    if (!taken.contains(numbered)) return numbered;
  }
  return base + QLatin1Char(' ') + WorkspaceFile::newId().left(4);
}

void WorkspaceStore::renameWorkspace(const QString& id, const QString& name) {
  const QString trimmed = TextLines::oneLineName(name);
  if (trimmed.isEmpty()) return;
  change([&] {
    for (qsizetype i = 0; i < workspaces_.size(); ++i) {
      if (workspaces_[i].id != id) continue;
      QList<AppWorkspace> next = workspaces_;
      next[i].name = trimmed;
      setWorkspaces(next);
      return true;
    }
    return false;
  });
}

void WorkspaceStore::removeWorkspace(const QString& id) {
  change([&] {
    if (workspaces_.size() < 2) return false;
    QList<AppWorkspace> kept;
    for (const AppWorkspace& workspace : workspaces_)
      if (workspace.id != id) kept.append(workspace);
    // Every workspace had the id: the last one is kept, since the list is never emptied.
    if (kept.isEmpty()) kept.append(workspaces_.last());
    setWorkspaces(kept);
    if (activeId_ == id) setActiveId(kept.first().id);
    return true;
  });
}

void WorkspaceStore::switchToWorkspace(const QString& id) {
  change([&] {
    for (const AppWorkspace& workspace : workspaces_)
      if (workspace.id == id) {
        setActiveId(id);
        return true;
      }
    return false;
  });
}

std::optional<WorkspaceProject> WorkspaceStore::addProject(const QString& repoRoot, const std::optional<QString>& name) {
  const QString folder = Paths::canonical(repoRoot);
  if (!QFileInfo(folder).isDir()) return std::nullopt;
  return addProbed(folder, GitWorktrees::probe(folder), name);
}

std::optional<WorkspaceProject> WorkspaceStore::addProbed(const QString& folder, const RepoProbe& probe,
                                                          const std::optional<QString>& name) {
  if (const RepoProbe::Unavailable* unavailable = probe.unavailable()) {
    DebugLog::event(QStringLiteral("workspace_probe_unavailable"),
                    {{QStringLiteral("caminho"), folder}, {QStringLiteral("motivo"), unavailable->reason}});
    return std::nullopt;
  }
  const GitRepo* repo = probe.repo();
  const QString root = repo ? Paths::canonical(repo->mainRoot) : folder;
  if (const std::optional<AppWorkspace> workspace = active())
    for (const WorkspaceProject& existing : workspace->projects)
      if (Paths::canonical(existing.repoRoot) == root) return existing;
  WorkspaceProject project;
  project.id = WorkspaceFile::newId();
  project.name = name ? *name : Paths::lastPathComponent(root);
  project.repoRoot = root;
  project.isFolderOnly = repo == nullptr;
  mutateActive([&project, &root](AppWorkspace& w) {
    // Another writer may have added the same root since the check above.
    for (const WorkspaceProject& existing : w.projects)
      if (Paths::canonical(existing.repoRoot) == root) {
        project = existing;
        return;
      }
    w.projects.append(project);
  });
  return project;
}

void WorkspaceStore::removeProject(const QString& id) {
  std::optional<QString> root;
  if (const std::optional<AppWorkspace> workspace = active())
    for (const WorkspaceProject& project : workspace->projects)
      if (project.id == id) {
        root = Paths::canonical(project.repoRoot);
        break;
      }
  mutateActive([&](AppWorkspace& w) {
    w.projects.removeIf([&id](const WorkspaceProject& project) { return project.id == id; });
    if (root) w.pinnedRepoRoots.removeIf([&root](const QString& pin) { return Paths::canonical(pin) == *root; });
    if (w.selectedProjectId == id) {
      w.selectedProjectId = w.projects.isEmpty() ? std::nullopt : std::optional<QString>(w.projects.first().id);
      w.selectedWorktreePath.reset();
    }
  });
}

bool WorkspaceStore::moveProject(const QString& id, const QString& target, bool after) {
  if (id == target) return false;
  bool moved = false;
  mutateActive([&](AppWorkspace& w) {
    QList<WorkspaceProject> projects = w.projects;
    const auto isMoved = [&id](const WorkspaceProject& p) { return p.id == id; };
    const auto from = std::find_if(projects.begin(), projects.end(), isMoved);
    if (from == projects.end()) return;
    const WorkspaceProject project = *from;
    projects.erase(from);
    const auto to = std::find_if(projects.begin(), projects.end(), [&target](const WorkspaceProject& p) { return p.id == target; });
    if (to == projects.end()) return;
    projects.insert(std::distance(projects.begin(), to) + (after ? 1 : 0), project);
    w.projects = projects;
    moved = true;
  });
  return moved;
}

void WorkspaceStore::pinRepoRoot(const QString& root) {
  const QString normalised = Paths::canonical(root);
  mutateActive([&normalised](AppWorkspace& w) {
    if (!w.pinnedRepoRoots.contains(normalised)) w.pinnedRepoRoots.append(normalised);
  });
}

void WorkspaceStore::unpinRepoRoot(const QString& root) {
  const QString normalised = Paths::canonical(root);
  mutateActive([&normalised](AppWorkspace& w) {
    w.pinnedRepoRoots.removeIf([&normalised](const QString& pin) { return Paths::canonical(pin) == normalised; });
  });
}

void WorkspaceStore::setVaultIds(const QStringList& vaultIds, const QString& projectId) {
  change([&] {
    for (qsizetype i = 0; i < workspaces_.size(); ++i)
      for (qsizetype j = 0; j < workspaces_[i].projects.size(); ++j) {
        if (workspaces_[i].projects[j].id != projectId) continue;
        QList<AppWorkspace> next = workspaces_;
        next[i].projects[j].vaultIds = vaultIds.isEmpty() ? std::nullopt : std::optional<QStringList>(vaultIds);
        setWorkspaces(next);
        return true;
      }
    return false;
  });
}

void WorkspaceStore::reconcileFolderOnly(const QStringList& repoRoots) {
  QSet<QString> roots;
  for (const QString& root : repoRoots) roots.insert(Paths::canonical(root));
  const auto becomesRepo = [&roots](const WorkspaceProject& p) {
    return p.isFolderOnly && roots.contains(Paths::canonical(p.repoRoot));
  };
  const std::optional<AppWorkspace> workspace = active();
  if (!workspace || std::none_of(workspace->projects.cbegin(), workspace->projects.cend(), becomesRepo)) return;
  mutateActive([&becomesRepo](AppWorkspace& w) {
    for (WorkspaceProject& project : w.projects)
      if (becomesRepo(project)) project.isFolderOnly = false;
  });
}

void WorkspaceStore::ensureProjects(const QStringList& forSessionCwds) {
  for (const QString& cwd : forSessionCwds) {
    const QString folder = Paths::canonical(cwd);
    if (!QFileInfo(folder).isDir()) continue;
    if (const std::optional<WorkspaceProject> project = addProject(folder)) pinRepoRoot(project->repoRoot);
  }
}

void WorkspaceStore::ensureProjectsLater(const QStringList& forSessionCwds, std::function<void()> whenUntouched) {
  probeThenAdd(forSessionCwds, false, std::move(whenUntouched));
}

void WorkspaceStore::ensureRepositoryLater(const QString& forSessionCwd) { probeThenAdd({forSessionCwd}, true, {}); }

void WorkspaceStore::probeThenAdd(const QStringList& forSessionCwds, bool forCard,
                                  std::function<void()> whenUntouched) {
  // Set by a selection or a workspace switch before the answers land. A focused card, opened rows
  // or the panel changed meanwhile leave it unset: the follow-up honours the focused card first, so
  // a card the user opened before git answered is what the selection then points at. A selection
  // asked for that altered nothing tells no listener and counts through `selectionsAsked_`.
  auto touched = std::make_shared<bool>(false);
  const quint64 askedBefore = selectionsAsked_;
  auto* watch = new QObject(this);
  connect(this, &WorkspaceStore::workspacesChanged, watch, [touched](WorkspaceChange::Parts parts) {
    if (parts & (WorkspaceChange::selection | WorkspaceChange::list)) *touched = true;
  });
  connect(this, &WorkspaceStore::activeIdChanged, watch, [touched] { *touched = true; });
  using Probed = QList<QPair<QString, RepoProbe>>;
  GitWorktrees::offload(
      this,
      [forSessionCwds] {
        Probed probed;
        QSet<QString> seen;
        for (const QString& cwd : forSessionCwds) {
          const QString folder = Paths::canonical(cwd);
          if (seen.contains(folder) || !QFileInfo(folder).isDir()) continue;
          seen.insert(folder);
          probed.append({folder, GitWorktrees::probe(folder)});
        }
        return probed;
      },
      [this, touched, askedBefore, watch, forCard, whenUntouched = std::move(whenUntouched)](Probed probed) {
        delete watch;
        const bool untouched = !*touched && selectionsAsked_ == askedBefore;
        for (const auto& [folder, probe] : probed) {
          if (forCard && !probe.repo()) continue;
          const std::optional<WorkspaceProject> project = addProbed(folder, probe, std::nullopt);
          if (project && !forCard) pinRepoRoot(project->repoRoot);
        }
        if (untouched && whenUntouched) whenUntouched();
      });
}

QStringList WorkspaceStore::discoverySeeds() const {
  const std::optional<AppWorkspace> workspace = active();
  if (!workspace) return {};
  QStringList seeds;
  QSet<QString> seen;
  QStringList candidates;
  for (const WorkspaceProject& project : workspace->projects) candidates.append(project.repoRoot);
  candidates += workspace->pinnedRepoRoots;
  for (const QString& path : candidates) {
    if (seen.contains(path)) continue;
    seen.insert(path);
    if (QFileInfo(path).isDir()) seeds.append(path);
  }
  return seeds;
}
