#include "navigation/view/menus/navigator_flows.h"

#include "card/cockpit_session.h"
#include "cockpit/card_forks.h"
#include "cockpit/card_handoffs.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/text/text_lines.h"
#include "kit/toaster.h"
#include "navigation/model/menus/handoff_branch_name.h"
#include "navigation/model/menus/worktree_branch_match.h"
#include "navigation/view/menus/navigator_sheet_slot.h"
#include "navigation/view/menus/session_handoff_sheet.h"
#include "vault/user_stores.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/repo_queries.h"
#include "worktrees/view/fork_worktree_sheet.h"
#include "worktrees/view/worktree_sheet.h"
#include "worktrees/workspace_store.h"

namespace {

void flowError(const QString& key, const QStringList& arguments = {}) {
  Toaster::shared().show(arguments.isEmpty() ? localized(key) : localizedFormat(key, arguments), Toaster::Style::error);
}

}  // namespace

struct NavigatorFlows::Probed {
  RepoProbe probe;
  QStringList remotas;
};

NavigatorFlows::NavigatorFlows(NavigatorMenuContext context, QObject* parent)
    : QObject(parent), context_(std::move(context)),
      worktreeSlot_(std::make_unique<NavigatorSheetSlot>(context_.sidebar)),
      forkSlot_(std::make_unique<NavigatorSheetSlot>(context_.sidebar)),
      handoffSlot_(std::make_unique<NavigatorSheetSlot>(context_.sidebar)) {}

NavigatorFlows::~NavigatorFlows() = default;

QDialog* NavigatorFlows::worktreeSheet() const { return worktreeSlot_->shown(); }
QDialog* NavigatorFlows::forkSheet() const { return forkSlot_->shown(); }
SessionHandoffSheet* NavigatorFlows::handoffSheet() const {
  return qobject_cast<SessionHandoffSheet*>(handoffSlot_->shown());
}

CockpitSession* NavigatorFlows::cardWithId(const QUuid& id) const {
  return context_.cockpit.menusPresent() ? context_.cockpit.registry->card(id) : nullptr;
}

QString NavigatorFlows::handoffDisplayName(const CockpitSession& card) const {
  std::optional<QString> sessionId;
  if (context_.cockpit.present())
    if (const auto live = context_.cockpit.live->resolved().constFind(card.id());
        live != context_.cockpit.live->resolved().constEnd())
      sessionId = live->sessionId;
  return CardTitles::displayName(sessionId, card.requestedName());
}

void NavigatorFlows::forkSession(CockpitSession& card) {
  if (!context_.cockpit.menusPresent()) return;
  CockpitSession* fork = context_.cockpit.forks->fork(card);
  if (!fork) return;
  Toaster::shared().show(localizedFormat(QStringLiteral("Session Clone Started"), {fork->requestedName()}),
                         Toaster::Style::success);
  context_.cockpit.stores->workspaces.focusSession(fork->id());
  context_.cockpit.layout->enterFullView(fork->id());
}

// ---- new worktree

void NavigatorFlows::promptNewWorktree(const WorkspaceProject& project, const std::optional<QString>& fromWorktreePath) {
  if (!GitWorktrees::isAvailable()) return flowError(QStringLiteral("Picker No Git"));
  if (project.isFolderOnly) return flowError(QStringLiteral("Navigator Folder Only Worktree"));
  const int mine = ++newWorktreeGeneration_;
  const QString root = project.repoRoot;
  GitWorktrees::offload(
      context_.sidebar.data(),
      [root] {
        Probed probed{GitWorktrees::probe(root), {}};
        if (const GitRepo* repo = probed.probe.repo()) probed.remotas = GitWorktrees::remoteBranches(repo->mainRoot);
        return probed;
      },
      [this, project, fromWorktreePath, mine](Probed probed) {
        if (mine != newWorktreeGeneration_) return;
        const GitRepo* repo = probed.probe.repo();
        if (!repo) return flowError(QStringLiteral("Worktrees Not Repo"), {project.repoRoot});
        worktreeRemotas_ = probed.remotas;
        std::optional<QString> source = fromWorktreePath;
        if (!source) {
          const std::optional<AppWorkspace> active = context_.cockpit.stores->workspaces.active();
          source = active && active->selectedWorktreePath ? *active->selectedWorktreePath : project.repoRoot;
        }
        worktreePreferredBase_ = WorktreeBranchMatch::branchRootedAt(*repo, *source);
        worktreeSheetProjectId_ = project.id;
        worktreeSheetRepo_ = *repo;
        presentWorktreeSheet();
      });
}

void NavigatorFlows::presentWorktreeSheet() {
  auto* sheet = new WorktreeSheet(*worktreeSheetRepo_, worktreeRemotas_, worktreePreferredBase_);
  sheet->onCancel = [this] { worktreeSlot_->dismiss(); };
  sheet->onCreate = [this](const WorktreeIntent& intent) { confirmNewWorktree(intent); };
  ++sheetsOpened_;
  worktreeSlot_->show(sheet, [this] {
    worktreeSheetRepo_.reset();
    worktreePreferredBase_.reset();
  });
}

void NavigatorFlows::confirmNewWorktree(const WorktreeIntent& intent) {
  worktreeSheetRepo_.reset();
  worktreeSlot_->dismiss();
  const std::optional<QString> projectId = std::exchange(worktreeSheetProjectId_, std::nullopt);
  if (!context_.cockpit.menusPresent()) return;
  QPointer<QWidget> sidebar = context_.sidebar;
  const NavigatorMenuContext context = context_;
  context_.cockpit.worktreeCards->createWorktree(
      intent, CockpitPrefs::Program::agent, [sidebar, context, projectId](const QString& path, std::optional<QUuid> card) {
        if (!sidebar || !context.cockpit.present()) return;
        if (context.refreshWorktrees) context.refreshWorktrees();
        if (!projectId) return;
        WorkspaceStore& workspace = context.cockpit.stores->workspaces;
        if (!card) return workspace.selectWorktree(path, projectId);
        workspace.activateNewWorktree(Paths::canonical(path), *projectId, *card);
        context.cockpit.layout->enterFullView(*card);
      });
}

// ---- clone into a worktree, hand off

void NavigatorFlows::probeCardFolder(const QUuid& cardId, const QString& folder, const int* generation, int mine,
                                     std::function<void(CockpitSession&, const GitRepo&, const QString&)> then) {
  GitWorktrees::offload(
      context_.sidebar.data(), [folder] { return GitWorktrees::probe(folder); },
      [this, cardId, folder, generation, mine, then = std::move(then)](RepoProbe probe) {
        if (mine != *generation) return;
        CockpitSession* card = cardWithId(cardId);
        if (!card) return;
        const GitRepo* repo = probe.repo();
        if (!repo) return flowError(QStringLiteral("Worktrees Not Repo"), {folder});
        const std::optional<QString> base = WorktreeBranchMatch::branchRootedAt(*repo, folder);
        if (!base) return flowError(QStringLiteral("Fork Worktree No Base"));
        then(*card, *repo, *base);
      });
}

void NavigatorFlows::prepareWorktreeBranch(const CockpitSession& card) {
  if (!context_.cockpit.menusPresent()) return;
  const QString folder = context_.cockpit.live->liveCwd(card);
  const QString name = handoffDisplayName(card);
  const int mine = ++branchGeneration_;
  probeCardFolder(card.id(), folder, &branchGeneration_, mine,
                  [this, name](CockpitSession& found, const GitRepo& repo, const QString& base) {
                    worktreeBranchTarget_ = NavigatorWorktreeBranchTarget{found.id(), repo, base, name};
                    presentForkSheet();
                  });
}

void NavigatorFlows::presentForkSheet() {
  const NavigatorWorktreeBranchTarget target = *worktreeBranchTarget_;
  auto* sheet = new ForkWorktreeSheet(target.displayName, target.repo, target.base);
  sheet->onCancel = [this] { forkSlot_->dismiss(); };
  sheet->onFork = [this, target](const QString& branch) {
    forkSlot_->dismiss();
    if (CockpitSession* card = cardWithId(target.cardId))
      context_.cockpit.forks->forkIntoWorktree(*card, branch, target.base, target.repo.mainRoot);
  };
  ++sheetsOpened_;
  forkSlot_->show(sheet, [this] { worktreeBranchTarget_.reset(); });
}

void NavigatorFlows::beginHandoffHere(const CockpitSession& card) {
  ++handoffGeneration_;
  handoffMode_ = AgentSessionContinuationMode::focused;
  handoffWorktreeName_.clear();
  handoffSheetTarget_ = NavigatorHandoffSheetTarget{card.id(), std::nullopt, handoffDisplayName(card)};
  presentHandoffSheet();
}

void NavigatorFlows::beginHandoffWorktree(const CockpitSession& card) {
  if (!context_.cockpit.menusPresent()) return;
  handoffMode_ = AgentSessionContinuationMode::focused;
  handoffWorktreeName_.clear();
  const int mine = ++handoffGeneration_;
  probeCardFolder(card.id(), context_.cockpit.live->liveCwd(card), &handoffGeneration_, mine,
                  [this](CockpitSession& found, const GitRepo& repo, const QString& base) {
                    handoffSheetTarget_ = NavigatorHandoffSheetTarget{
                        found.id(), NavigatorHandoffSheetTarget::NewWorktree{repo, base}, handoffDisplayName(found)};
                    presentHandoffSheet();
                  });
}

void NavigatorFlows::presentHandoffSheet() {
  const NavigatorHandoffSheetTarget target = *handoffSheetTarget_;
  CockpitSession* card = cardWithId(target.cardId);
  if (!card) return handoffSheetTarget_.reset();
  std::optional<SessionHandoffSheet::Worktree> worktree;
  if (target.newWorktree) worktree = SessionHandoffSheet::Worktree{target.newWorktree->repo, target.newWorktree->base};
  const bool full = AgentSessionContinuation::hasFullContext(context_.cockpit.handoffs->handoffSource(*card));
  auto* sheet = new SessionHandoffSheet(target.displayName, full, worktree, handoffMode_, handoffWorktreeName_);
  QPointer<SessionHandoffSheet> guard(sheet);
  sheet->onCancel = [this] {
    handoffWorktreeName_.clear();
    handoffSlot_->dismiss();
  };
  sheet->onConfirm = [this, guard, target] {
    if (!guard) return;
    handoffMode_ = guard->mode();
    handoffWorktreeName_ = guard->worktreeName();
    confirmHandoffSheet(target);
  };
  ++sheetsOpened_;
  handoffSlot_->show(sheet, [this] { handoffSheetTarget_.reset(); });
}

void NavigatorFlows::confirmHandoffSheet(const NavigatorHandoffSheetTarget& target) {
  handoffSheetTarget_.reset();
  handoffSlot_->dismiss();
  CockpitSession* card = cardWithId(target.cardId);
  if (target.newWorktree) {
    const QString branch = TextLines::trimSpacesAndTabs(std::exchange(handoffWorktreeName_, QString()));
    if (card)
      context_.cockpit.handoffs->handoffIntoWorktree(*card, branch, target.newWorktree->base,
                                                     target.newWorktree->repo.mainRoot, handoffMode_);
    return;
  }
  if (!card) return;
  CockpitSession* opened = context_.cockpit.handoffs->openHandoff(*card, std::nullopt, handoffMode_);
  if (!opened) return;
  context_.cockpit.stores->workspaces.focusSession(opened->id());
  context_.cockpit.layout->enterFullView(opened->id());
}
