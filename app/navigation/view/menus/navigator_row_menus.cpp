#include "navigation/view/menus/navigator_row_menus.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/card_handoffs.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/live_matching.h"
#include "groups/team_move_notice.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/toaster.h"
#include "navigation/model/menus/place_menu_tables.h"
#include "navigation/model/menus/project_vault_toggle.h"
#include "navigation/model/menus/session_menu_table.h"
#include "navigation/model/menus/worktree_branch_match.h"
#include "navigation/model/session_row_look.h"
#include "navigation/view/menus/navigator_dialogs.h"
#include "navigation/view/menus/navigator_flows.h"
#include "navigation/model/navigator_card_commands.h"
#include "navigation/model/worktree_path_index.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"
#include "worktrees/repo_identity.h"
#include "worktrees/view/worktree_removal_support.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

namespace {

std::optional<SessionRenameTarget> renameTargetOf(const CockpitSession& card, const LiveSession* live) {
  if (card.program().isShell()) return SessionRenameTarget::shell(card.id());
  if (live) return SessionRenameTarget::conversation(live->sessionId);
  if (card.resumeSessionId()) return SessionRenameTarget::conversation(*card.resumeSessionId());
  return std::nullopt;
}

}  // namespace

NavigatorRowMenus::NavigatorRowMenus(NavigatorMenuContext context, NavigatorFlows& flows, NavigatorDialogs& dialogs,
                                     RowTools rows)
    : context_(std::move(context)), flows_(flows), dialogs_(dialogs), rows_(std::move(rows)) {}

QList<NavigatorMenuEntry> NavigatorRowMenus::entries(const NavigatorRow& row) {
  if (!context_.cockpit.menusPresent()) return {};
  switch (row.kind) {
    case NavigatorRowKind::projectHeader:
      return projectEntries(row);
    case NavigatorRowKind::worktree:
      return worktreeEntries(row);
    case NavigatorRowKind::sessionChild:
    case NavigatorRowKind::workdirChild:
    case NavigatorRowKind::terminalChild:
      return sessionEntries(row);
    default:
      return {};
  }
}

std::optional<WorkspaceProject> NavigatorRowMenus::projectOf(const std::optional<QString>& id) const {
  const std::optional<AppWorkspace> active = context_.cockpit.stores->workspaces.active();
  if (!id || !active) return std::nullopt;
  for (const WorkspaceProject& project : active->projects)
    if (project.id == *id) return project;
  return std::nullopt;
}

// ---- session menu

QList<NavigatorMenuEntry> NavigatorRowMenus::sessionEntries(const NavigatorRow& row) {
  CockpitSession* card = row.sessionId ? context_.cockpit.registry->card(*row.sessionId) : nullptr;
  if (!card) return {};
  const LiveMatching& live = *context_.cockpit.live;
  const auto found = live.resolved().constFind(card->id());
  const LiveSession* session = found == live.resolved().constEnd() ? nullptr : &*found;
  const std::optional<SessionRenameTarget> renameTarget = renameTargetOf(*card, session);
  const std::optional<QString> favoriteKey = context_.cockpit.names->favoriteKey(*card);
  const WorkGroupStore& groups = context_.cockpit.stores->groups;
  SessionMenuFacts facts;
  facts.forkable = live.forkable().contains(card->id());
  facts.inRepository = RepoIdentity::shared().isRepo(live.liveCwd(*card));
  facts.canHandoff = context_.cockpit.handoffs->canHandoff(*card);
  facts.hasRenameTarget = renameTarget.has_value();
  if (favoriteKey) facts.favorite = SessionPrefs::shared().favorites().contains(*favoriteKey);
  facts.isShell = card->program().isShell();
  facts.isChildTerminal = card->parentSessionId().has_value();
  facts.startingOrRunning = card->state().kind != CockpitSession::State::Kind::exited;
  facts.asleep = card->isDeferred();
  facts.hasLiveSession = session != nullptr;
  if (session) {
    for (const WorkGroup& team : groups.groups()) facts.teams.append({team.id, team.name});
    if (const std::optional<WorkGroup> current = groups.group(session->sessionId)) facts.currentTeamId = current->id;
  }
  const QUuid id = card->id();
  const QString sessionId = session ? session->sessionId : QString();
  const std::optional<QString> title = [&]() -> std::optional<QString> {
    const QString stored = context_.cockpit.titles->titles().value(id);
    return stored.isEmpty() ? std::nullopt : std::optional<QString>(stored);
  }();
  const QString draft = SessionRowLook::displayName(row, card, session, title);
  const auto withCard = [this, id](auto run) {
    return [this, id, run] {
      if (!context_.cockpit.menusPresent()) return;
      if (CockpitSession* current = context_.cockpit.registry->card(id)) run(*current);
    };
  };
  SessionMenuActions actions;
  actions.forkHere = withCard([this](CockpitSession& c) { flows_.forkSession(c); });
  actions.cloneIntoWorktree = withCard([this](CockpitSession& c) { flows_.prepareWorktreeBranch(c); });
  actions.handoffHere = withCard([this](CockpitSession& c) { flows_.beginHandoffHere(c); });
  actions.handoffIntoWorktree = withCard([this](CockpitSession& c) { flows_.beginHandoffWorktree(c); });
  if (renameTarget)
    actions.rename = [this, target = *renameTarget, draft] { dialogs_.renameSession(target, draft); };
  actions.toggleFavorite = withCard([this](CockpitSession& c) { context_.cockpit.names->toggleFavorite(c); });
  actions.moveToTeam = [this, id, sessionId](const QString& teamId) { moveToTeam(id, sessionId, teamId); };
  actions.removeFromTeam = [this, id, sessionId] { removeFromTeam(id, sessionId); };
  actions.sleep = withCard([this](CockpitSession& c) { context_.cockpit.lifecycle->sleep(c); });
  actions.close = withCard([this](CockpitSession& c) { dialogs_.closeFromMenu(c); });
  return SessionMenuTable::entries(facts, actions);
}

void NavigatorRowMenus::moveToTeam(const QUuid& cardId, const QString& sessionId, const QString& teamId) {
  if (!context_.cockpit.menusPresent()) return;
  CockpitSession* card = context_.cockpit.registry->card(cardId);
  if (!card) return;
  const LiveMatching& live = *context_.cockpit.live;
  const auto found = live.resolved().constFind(cardId);
  const std::optional<QString> name = found == live.resolved().constEnd() ? std::nullopt : found->name;
  WorkGroupStore& groups = context_.cockpit.stores->groups;
  const std::optional<QString> origin = groups.move(sessionId, live.liveCwd(*card), name, teamId);
  TeamMoveNotice::announceMove(groups, origin, teamId);
  if (onTeamChosen) onTeamChosen(teamId);
}

void NavigatorRowMenus::removeFromTeam(const QUuid& cardId, const QString& sessionId) {
  if (!context_.cockpit.menusPresent()) return;
  CockpitSession* card = context_.cockpit.registry->card(cardId);
  if (!card) return;
  WorkGroupStore& groups = context_.cockpit.stores->groups;
  const std::optional<WorkGroup> team = groups.group(sessionId);
  if (!team) return TeamMoveNotice::announceMove(groups, std::nullopt, std::nullopt);
  groups.move(sessionId, context_.cockpit.live->liveCwd(*card), std::nullopt, std::nullopt);
  TeamMoveNotice::announceMove(groups, team->name, std::nullopt);
}

// ---- project menu

QList<NavigatorMenuEntry> NavigatorRowMenus::projectEntries(const NavigatorRow& row) {
  const std::optional<WorkspaceProject> project = projectOf(row.projectId);
  if (!project) return {};
  WorkspaceStore& workspace = context_.cockpit.stores->workspaces;
  ProjectMenuFacts facts;
  facts.folderOnly = project->isFolderOnly;
  facts.hasManualOrder = workspace.navigatorWorktreeOrder(project->id).has_value();
  facts.pinned = WorktreeBranchMatch::isPinned(workspace.active()->pinnedRepoRoots, project->repoRoot);
  const QStringList attached = project->vaultIds.value_or(QStringList());
  for (const EnvVault& vault : context_.cockpit.stores->vaults.vaults())
    if (!vault.isGlobal) facts.vaults.append({vault.id, vault.name, attached.contains(vault.id)});
  const WorkspaceProject p = *project;
  const NavigatorRepoConfigTarget config{p.repoRoot, Paths::lastPathComponent(p.repoRoot)};
  ProjectMenuActions actions;
  actions.newWorktree = [this, p] { flows_.promptNewWorktree(p, std::nullopt); };
  actions.resetOrder = [this, p] { context_.cockpit.stores->workspaces.clearNavigatorWorktreeOrder(p.id); };
  actions.togglePin = [this, p, pinned = facts.pinned] { togglePin(p, pinned); };
  actions.commitSettings = [this, config] { dialogs_.presentCommitSettings(config); };
  actions.hookSettings = [this, config] { dialogs_.presentHooks(config); };
  actions.toggleVault = [this, id = p.id](const QString& vaultId, bool on) {
    if (const std::optional<WorkspaceProject> current = projectOf(id)) toggleProjectVault(*current, vaultId, on);
  };
  actions.remove = [this, p] { dialogs_.askRemoveProject(p); };
  return PlaceMenuTables::projectEntries(facts, actions);
}

void NavigatorRowMenus::togglePin(const WorkspaceProject& project, bool pinned) {
  WorkspaceStore& workspace = context_.cockpit.stores->workspaces;
  if (pinned) {
    workspace.unpinRepoRoot(project.repoRoot);
    if (context_.worktrees) context_.worktrees->unpin(project.repoRoot);
  } else {
    workspace.pinRepoRoot(project.repoRoot);
    if (context_.worktrees) context_.worktrees->pin(project.repoRoot);
  }
  if (context_.refreshWorktrees) context_.refreshWorktrees();
}

void NavigatorRowMenus::toggleProjectVault(const WorkspaceProject& project, const QString& vaultId, bool on) {
  const EnvVaultStore& vaults = context_.cockpit.stores->vaults;
  const QList<EnvVault> found = vaults.vaults({vaultId});
  if (found.isEmpty()) return;
  const QStringList ids = project.vaultIds.value_or(QStringList());
  const ProjectVaultToggle::Outcome outcome = ProjectVaultToggle::apply(ids, vaults.vaults(ids), found.first(), on);
  if (outcome.displacedName)
    Toaster::shared().show(localizedFormat(QStringLiteral("Gateway Switched"), {*outcome.displacedName}),
                           Toaster::Style::info);
  context_.cockpit.stores->workspaces.setVaultIds(outcome.vaultIds, project.id);
}

// ---- worktree menu

QList<NavigatorMenuEntry> NavigatorRowMenus::worktreeEntries(const NavigatorRow& row) {
  if (!row.worktreePath || row.isOrphan) return {};
  const QString path = *row.worktreePath;
  WorkspaceStore& workspace = context_.cockpit.stores->workspaces;
  const std::optional<WorkspaceProject> project = projectOf(row.projectId);
  const std::optional<QString> alias = row.projectId ? workspace.worktreeAlias(*row.projectId, path) : std::nullopt;
  const std::optional<WorktreePathIndex::Bundle> bundle = rows_.paths.bundle(row, workspace.active());
  WorktreeMenuFacts facts;
  facts.path = path;
  facts.canBranchFromHere = project && !project->isFolderOnly;
  facts.hasAlias = alias.has_value();
  facts.branch = row.subtitle;
  facts.removable = bundle && !bundle->row.tree.isMain;
  facts.offersTendrel = offersTendrel;
  WorktreeMenuActions actions;
  actions.newAgent = [this, path, row] { rows_.commands.openAgent(path, row, CockpitPrefs::Program::agent); };
  actions.newShell = [this, path, row] { rows_.commands.openAgent(path, row, CockpitPrefs::Program::shell); };
  actions.newTendrel = [this, path] { rows_.commands.addTendrel(path); };
  if (project) actions.newWorktreeFromHere = [this, p = *project, path] { flows_.promptNewWorktree(p, path); };
  actions.rename = [this, id = row.id] { if (rows_.beginRename) rows_.beginRename(id); };
  if (row.projectId)
    actions.clearAlias = [this, projectId = *row.projectId, path] {
      context_.cockpit.stores->workspaces.setWorktreeAlias(std::nullopt, projectId, path);
    };
  actions.reveal = [this, path] { reveal(path); };
  actions.copyPath = [this, path] { copyPath(path); };
  if (row.subtitle) actions.copyMergeCommand = [this, branch = *row.subtitle] { copyMergeCommand(branch); };
  if (bundle)
    actions.remove = [this, bundle = *bundle](bool withBranch) {
      if (!context_.cockpit.present()) return;
      dialogs_.presentRemoval(WorktreeRemovalSupport::makeRequest(bundle.row, bundle.mainRoot, *context_.cockpit.registry,
                                                                  *context_.cockpit.live, withBranch));
    };
  return PlaceMenuTables::worktreeEntries(facts, actions);
}

void NavigatorRowMenus::copyPath(const QString& path) {
  QGuiApplication::clipboard()->setText(path);
  Toaster::shared().show(localizedFormat(QStringLiteral("Worktree Path Copied"), {Paths::tildeShortened(path)}),
                         Toaster::Style::success);
}

void NavigatorRowMenus::copyMergeCommand(const QString& branch) {
  const QString command = PlaceMenuTables::mergeCommand(branch);
  QGuiApplication::clipboard()->setText(command);
  Toaster::shared().show(localizedFormat(QStringLiteral("Worktree Merge Command Copied"), {command}),
                         Toaster::Style::success);
}

void NavigatorRowMenus::reveal(const QString& path) {
  if (!QFileInfo(path).isDir()) {
    Toaster::shared().show(localized(QStringLiteral("Worktree Reveal Missing")), Toaster::Style::error);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
