#include "worktrees/view/worktree_workbench_view.h"

#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "card/cockpit_session.h"
#include "cockpit/card_births.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"
#include "kit/desktop/folder_access.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/toaster.h"
#include "navigation/posted_call.h"
#include "kit/widgets/navigator/navigator_folder_chooser.h"
#include "tendrel/ambrel_config.h"
#include "worktrees/view/navigator_project_picker_view.h"
#include "worktrees/view/navigator_worktree_picker_view.h"
#include "vault/user_stores.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/repo_identity.h"
#include "worktrees/repo_queries.h"
#include "worktrees/view/worktree_empty_page.h"
#include "worktrees/view/worktree_removal_support.h"
#include "worktrees/view/worktree_remove_confirmation_modifier.h"
#include "worktrees/view/worktree_sheet.h"
#include "worktrees/view/worktree_workbench_log.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

namespace {

enum StackIndex { projectsIndex, worktreesIndex, gridIndex, emptyIndex };

// Long enough for a new page's layout and the grid header's deferred fit to have run.
constexpr int kCentreLogDelayMs = 150;

void workbenchToast(const QString& text) { Toaster::shared().show(text, Toaster::Style::error); }

}  // namespace

WorktreeWorkbenchView::WorktreeWorkbenchView(const NavigatorCockpitParts& cockpit, CardWorktrees* cardWorktrees,
                                             WorktreeStore* worktrees, Grid grid, QWidget* parent)
    : QWidget(parent), cockpit_(cockpit), cardWorktrees_(cardWorktrees), worktrees_(worktrees), grid_(std::move(grid)),
      chooser_(std::make_unique<DialogFolderChooser>()) {
  setObjectName(QStringLiteral("worktreeWorkbench"));
  logTimer_ = new QTimer(this);
  logTimer_->setSingleShot(true);
  logTimer_->setInterval(kCentreLogDelayMs);
  connect(logTimer_, &QTimer::timeout, this, [this] { WorktreeWorkbenchLog::logCentre(*this, allCardsToggle_); });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  column->addWidget(stack_);
  projects_ = new NavigatorProjectPickerView(stack_);
  projects_->onSelect = [this](const WorkspaceProject& project) { selectProject(project); };
  projects_->onAddProject = [this] { addProject(); };
  // The page's own starts: each asks for the folder, and the card it opens is shown (the page it
  // was asked from has no place for it).
  projects_->onNewSession = [this] {
    if (cockpit_.births) showStarted(cockpit_.births->newSession(AmbrelConfig::off()));
  };
  projects_->onNewShell = [this] {
    if (cockpit_.births) showStarted(cockpit_.births->newShell());
  };
  worktreesPage_ = new NavigatorWorktreePickerView(stack_);
  // The picker's callbacks stay for the view's life and act on the project shown when clicked.
  worktreesPage_->onSelectWorktree = [this](const NavigatorWorktreeNode& node) {
    const WorkspaceProject project = pickerProject_;
    selectWorktree(node, project);
  };
  worktreesPage_->onSelectSession = [this](const QUuid& card) {
    const WorkspaceProject project = pickerProject_;
    focusSession(card, project);
  };
  worktreesPage_->onNewWorktree = [this] {
    const WorkspaceProject project = pickerProject_;
    promptNewWorktree(project);
  };
  worktreesPage_->onRemoveWorktree = [this](const RepoGroup::Row& row, bool withBranch) {
    const WorkspaceProject project = pickerProject_;
    requestRemove(row, project, withBranch);
  };
  empty_ = new WorktreeEmptyPage(cockpit_.births, cockpit_.layout, &workspaces(), stack_);
  if (!grid_.view) grid_.view = new QWidget;
  for (QWidget* page : {static_cast<QWidget*>(projects_), static_cast<QWidget*>(worktreesPage_), grid_.view,
                        static_cast<QWidget*>(empty_)}) {
    stack_->addWidget(page);
    pageWidthPolicies_.append(page->sizePolicy().horizontalPolicy());
  }

  connect(&workspaces(), &WorkspaceStore::workspacesChanged, this, &WorktreeWorkbenchView::workspaceChanged);
  connect(&workspaces(), &WorkspaceStore::activeIdChanged, this, &WorktreeWorkbenchView::workspaceChanged);
  if (cockpit_.present()) {
    connect(cockpit_.registry.data(), &CardRegistry::sessionsChanged, this, &WorktreeWorkbenchView::sessionsChanged);
    connect(cockpit_.layout.data(), &CockpitLayoutState::focusedChanged, this, &WorktreeWorkbenchView::cockpitFocusChanged);
    if (cockpit_.focus)
      connect(cockpit_.focus.data(), &CardFocus::activeTerminalChanged, this, &WorktreeWorkbenchView::keyboardCardChanged);
    connect(cockpit_.live.data(), &LiveMatching::resolvedChanged, this, &WorktreeWorkbenchView::markDirty);
    workspaceCardListed_ = workspaceCardListed();
  }
  if (worktrees_) connect(worktrees_, &WorktreeStore::reposChanged, this, &WorktreeWorkbenchView::markDirty);
  connect(&RepoIdentity::shared(), &RepoIdentity::changed, this, &WorktreeWorkbenchView::markDirty);
  seen_ = workspaces().active();
  reloadNow();
}

WorktreeWorkbenchView::~WorktreeWorkbenchView() { endSheet(); }

WorkspaceStore& WorktreeWorkbenchView::workspaces() const { return cockpit_.stores->workspaces; }

QString WorktreeWorkbenchView::liveCwd(const CockpitSession& card) const {
  return cockpit_.live ? cockpit_.live->liveCwd(card) : card.cwd();
}

WorktreeWorkbenchPages::Facts WorktreeWorkbenchView::facts() const {
  WorktreeWorkbenchPages::Facts facts;
  facts.active = workspaces().active();
  facts.worktreePath = worktreePath_;
  if (cockpit_.registry) facts.sessions = cockpit_.registry->sessions();
  facts.liveCwd = [this](const CockpitSession& card) { return liveCwd(card); };
  facts.projectContaining = [this](const QString& folder) { return projectHolding(folder); };
  facts.allCardsToggle = allCards_;
  return facts;
}

// A project's root holds the folder, or one of the project repository's worktrees does (they live
// beside the root, not under it).
std::optional<WorkspaceProject> WorktreeWorkbenchView::projectHolding(const QString& folder) const {
  if (std::optional<WorkspaceProject> project = workspaces().projectContaining(folder)) return project;
  const std::optional<AppWorkspace> active = workspaces().active();
  if (!active || !worktrees_) return std::nullopt;
  for (const RepoGroup& group : worktrees_->repos()) {
    const bool holds = std::any_of(group.worktrees.begin(), group.worktrees.end(), [&](const RepoGroup::Row& row) {
      return WorktreeRemovalSupport::liesInside(folder, row.tree.path);
    });
    if (!holds) continue;
    for (const WorkspaceProject& project : active->projects)
      if (RepoIdentity::shared().key(project.repoRoot) == group.identity) return project;
  }
  return std::nullopt;
}

void WorktreeWorkbenchView::setWorktreePath(const std::optional<QString>& path) {
  if (path == worktreePath_) return;
  worktreePath_ = path;
  empty_->setWorktreePath(path);
  markDirty();
}

void WorktreeWorkbenchView::setAllCardsShown(bool shown) {
  if (shown == allCards_) return;
  allCards_ = shown;
  // The page is the user's choice: a selection that restored cards would align once git has
  // answered yields to it, as to a selection the user made.
  if (shown) workspaces().keepSelection();
  if (onAllCardsChanged) onAllCardsChanged(shown);
  markDirty();
}

void WorktreeWorkbenchView::setFolderChooser(std::unique_ptr<NavigatorFolderChooser> chooser) {
  chooser_ = std::move(chooser);
}

// The reload is posted ahead of the work other listeners queued for the same change (their
// rebuilds, their passes over every card), so that the page a click chose is shown first.
void WorktreeWorkbenchView::markDirty() {
  if (dirty_) return;
  dirty_ = true;
  PostedCall::post(this, [this] { if (dirty_) reloadNow(); }, Qt::HighEventPriority);
}

void WorktreeWorkbenchView::reloadNow() {
  dirty_ = false;
  ++reloads_;
  const WorktreeWorkbenchPages::Facts now = facts();
  showPage(WorktreeWorkbenchPages::page(now), now);
  if (isVisible()) logTimer_->start();
}

// A stacked widget is as narrow as its widest page allows, shown or not: the pages not shown
// ignore their widths, so that the workbench's side columns give way only to the page on screen
// (the cards' page with its Teams sidebar needs more than the pickers).
void WorktreeWorkbenchView::showStackPage(int index) {
  for (int i = 0; i < stack_->count(); ++i) {
    QWidget* page = stack_->widget(i);
    QSizePolicy policy = page->sizePolicy();
    policy.setHorizontalPolicy(i == index ? pageWidthPolicies_.value(i, QSizePolicy::Preferred) : QSizePolicy::Ignored);
    page->setSizePolicy(policy);
  }
  stack_->setCurrentIndex(index);
}

void WorktreeWorkbenchView::showPage(Page page, const WorktreeWorkbenchPages::Facts& facts) {
  page_ = page;
  switch (page) {
    case Page::projects:
      projects_->update(*facts.active, worktrees_ ? worktrees_->repos() : QList<RepoGroup>{});
      showStackPage(projectsIndex);
      return;
    case Page::worktrees:
      pickerProject_ = *WorktreeWorkbenchPages::selectedProject(facts.active);
      worktreesPage_->update(pickerProject_, worktrees_ ? worktrees_->repos() : QList<RepoGroup>{}, facts.sessions,
                             facts.liveCwd, std::nullopt);
      showStackPage(worktreesIndex);
      return;
    case Page::grid:
    case Page::allCards: {
      const bool all = page == Page::allCards;
      if (grid_.setShellChrome) grid_.setShellChrome(!all);
      if (grid_.setWorktreePathFilter) grid_.setWorktreePathFilter(all ? std::nullopt : worktreePath_);
      showStackPage(gridIndex);
      return;
    }
    case Page::empty:
      showStackPage(emptyIndex);
      return;
  }
}

// --- reactions ---

void WorktreeWorkbenchView::workspaceChanged() {
  const std::optional<AppWorkspace> now = workspaces().active();
  const auto field = [](const std::optional<AppWorkspace>& w, auto member) {
    return w ? std::optional((*w).*member) : std::nullopt;
  };
  const bool selectionChanged = field(now, &AppWorkspace::selectedProjectId) != field(seen_, &AppWorkspace::selectedProjectId) ||
                                field(now, &AppWorkspace::selectedWorktreePath) != field(seen_, &AppWorkspace::selectedWorktreePath);
  const auto focus = [](const std::optional<AppWorkspace>& w) { return w ? w->focusedSessionId : std::nullopt; };
  const bool focusChanged = focus(now) != focus(seen_) || now.has_value() != seen_.has_value();
  seen_ = now;
  workspaceCardListed_ = workspaceCardListed();
  // A selection made anywhere (navigator or tile) leaves the all-cards page; so does a card
  // picked elsewhere (the workspace focuses a card the cockpit does not show yet).
  const std::optional<QUuid> cockpitFocus = cockpit_.layout ? cockpit_.layout->focused() : std::nullopt;
  // A selection that only follows the card the user moved to keeps the page.
  if ((selectionChanged && !followingCard_) || (focusChanged && focus(now) && focus(now) != cockpitFocus))
    setAllCardsShown(false);
  // The project of the card in full view came after the card (a new card's repository is listed
  // once git has answered): with no project chosen, the selection goes to the card's worktree, so
  // that the page stays on the card instead of falling back to the projects.
  if (cockpitFocus && now && !now->selectedProjectId && !followingCard_) selectWorktreeOf(*cockpitFocus);
  if (focusChanged || selectionChanged) queueFocusSync();
  markDirty();
}

// The synchronisation changes the workspace and the cockpit again: it runs once the change that
// asked for it has been told to every listener, and once for several changes of one turn.
void WorktreeWorkbenchView::queueFocusSync() {
  if (syncQueued_) return;
  syncQueued_ = true;
  QMetaObject::invokeMethod(this, [this] {
    syncQueued_ = false;
    syncFocusFromWorkspace();
  }, Qt::QueuedConnection);
}

// The workspace's card coming into the list (a restore bringing it back) takes the full view it
// had. A card that comes beside it (a drawer's shell, a new card) leaves the view on the card in
// use: the workspace's focus may be older than where the user went since.
void WorktreeWorkbenchView::sessionsChanged() {
  const bool listed = workspaceCardListed();
  if (listed && !workspaceCardListed_) syncFocusFromWorkspace();
  workspaceCardListed_ = listed;
  markDirty();
}

bool WorktreeWorkbenchView::workspaceCardListed() const {
  const std::optional<AppWorkspace> active = workspaces().active();
  if (!active || !active->focusedSessionId || !cockpit_.registry) return false;
  return cockpit_.registry->card(*active->focusedSessionId) != nullptr;
}

void WorktreeWorkbenchView::cockpitFocusChanged() {
  if (!cockpit_.layout) return;
  const std::optional<QUuid> focused = cockpit_.layout->focused();
  if (focused) selectWorktreeOf(*focused);
  const std::optional<AppWorkspace> active = workspaces().active();
  if (focused && active && active->focusedSessionId != focused) workspaces().focusSession(focused);
}

void WorktreeWorkbenchView::keyboardCardChanged() {
  if (const std::optional<QUuid> id = cockpit_.focus ? cockpit_.focus->activeTerminal() : std::nullopt)
    selectWorktreeOf(*id);
}

// The folder the card works in is selected, as a session tile selects it; a drawer's terminal works
// in its card's.
void WorktreeWorkbenchView::selectWorktreeOf(const QUuid& id) {
  const CockpitSession* card = cockpit_.registry ? cockpit_.registry->card(id) : nullptr;
  if (card && card->parentSessionId()) card = cockpit_.registry->card(*card->parentSessionId());
  if (!card) return;
  const QString folder = liveCwd(*card);
  const std::optional<WorkspaceProject> project = projectHolding(folder);
  const std::optional<AppWorkspace> active = workspaces().active();
  if (!project || !active) return;
  if (active->selectedProjectId == project->id && active->selectedWorktreePath &&
      Paths::canonical(*active->selectedWorktreePath) == Paths::canonical(folder))
    return;
  followingCard_ = true;
  workspaces().selectWorktree(folder, project->id);
  followingCard_ = false;
}

void WorktreeWorkbenchView::syncFocusFromWorkspace() {
  if (!cockpit_.present()) return;
  const std::optional<AppWorkspace> active = workspaces().active();
  // The all-cards page shows every card: a focus there is on no foreign card.
  const bool keptToWorktree = worktreePath_ && !WorktreeWorkbenchPages::wantsAllCards(facts());
  const WorktreeWorkbenchPages::FocusStep step = WorktreeWorkbenchPages::syncFocus(
      active ? active->focusedSessionId : std::nullopt, cockpit_.layout->focused(),
      WorktreeWorkbenchPages::worktreeCards(cockpit_.registry->sessions(), worktreePath_,
                                            [this](const CockpitSession& card) { return liveCwd(card); }),
      keptToWorktree);
  if (step.enterFullView) cockpit_.layout->enterFullView(*step.enterFullView);
  if (step.adoptInWorkspace) workspaces().focusSession(step.adoptInWorkspace);
  if (step.clearCockpitFocus) cockpit_.layout->setFocused(std::nullopt);
}

void WorktreeWorkbenchView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  syncFocusFromWorkspace();
  reloadNow();
}

void WorktreeWorkbenchView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isVisible()) logTimer_->start();
}

// --- operations ---

void WorktreeWorkbenchView::selectProject(const WorkspaceProject& project) {
  setAllCardsShown(false);
  workspaces().selectProject(project.id);
  workspaces().selectWorktree(std::nullopt, project.id);
  workspaces().focusSession(std::nullopt);
  if (cockpit_.layout) cockpit_.layout->setFocused(std::nullopt);
}

void WorktreeWorkbenchView::selectWorktree(const NavigatorWorktreeNode& node, const WorkspaceProject& project) {
  setAllCardsShown(false);
  workspaces().selectWorktree(node.path, project.id);
  workspaces().focusSession(std::nullopt);
  if (cockpit_.layout) cockpit_.layout->setFocused(std::nullopt);
}

void WorktreeWorkbenchView::focusSession(const QUuid& id, const WorkspaceProject& project) {
  const CockpitSession* card = cockpit_.registry ? cockpit_.registry->card(id) : nullptr;
  if (!card) return;
  setAllCardsShown(false);
  workspaces().selectWorktree(liveCwd(*card), project.id);
  workspaces().focusSession(id);
  if (cockpit_.layout) cockpit_.layout->enterFullView(id);
}

void WorktreeWorkbenchView::showStarted(const CockpitSession* card) {
  if (!card) return;
  workspaces().focusSession(card->id());
  if (cockpit_.layout) cockpit_.layout->enterFullView(card->id());
}

void WorktreeWorkbenchView::refreshWorktrees() {
  if (worktrees_) worktrees_->refresh(workspaces().discoverySeeds(), true);
}

void WorktreeWorkbenchView::addProject() {
  QPointer<WorktreeWorkbenchView> self(this);
  chooser_->choose(window(), localized(QStringLiteral("Navigator Add Project")), [self](std::optional<QString> folder) {
    if (!self || !folder || folder->isEmpty()) return;
    if (self->workspaces().addProject(*folder)) return self->refreshWorktrees();
    if (const std::optional<QString> reason = FolderAccess::problem(*folder))
      FolderAccess::announceDenied(*folder, *reason);
    else
      workbenchToast(localized(QStringLiteral("Navigator Add Project Failed")));
  });
}

// --- the new-worktree sheet ---

bool WorktreeWorkbenchView::stillWanted(int generation, const QString& projectId) const {
  const std::optional<WorkspaceProject> selected = WorktreeWorkbenchPages::selectedProject(workspaces().active());
  return generation == promptGeneration_ && selected && selected->id == projectId;
}

void WorktreeWorkbenchView::promptNewWorktree(const WorkspaceProject& project) {
  if (!GitWorktrees::isAvailable()) return workbenchToast(localized(QStringLiteral("Picker No Git")));
  if (project.isFolderOnly) return workbenchToast(localized(QStringLiteral("Navigator Folder Only Worktree")));
  const int generation = ++promptGeneration_;
  const QString projectId = project.id;
  const QString root = project.repoRoot;
  const QString reference = worktreePath_.value_or(root);
  ++preparing_;
  GitWorktrees::offload(
      this, [root] { return GitWorktrees::probe(root); },
      [this, generation, projectId, root, reference](const RepoProbe& probe) {
        --preparing_;
        if (!stillWanted(generation, projectId)) return;
        if (!probe.repo()) return workbenchToast(localizedFormat(QStringLiteral("Worktrees Not Repo"), {root}));
        prepared(generation, projectId, reference, *probe.repo());
      });
}

void WorktreeWorkbenchView::prepared(int generation, const QString& projectId, const QString& reference,
                                     const GitRepo& repo) {
  const QString mainRoot = repo.mainRoot;
  ++preparing_;
  GitWorktrees::offload(
      this, [mainRoot] { return GitWorktrees::remoteBranches(mainRoot); },
      [this, generation, projectId, reference, repo](const QStringList& remotes) {
        --preparing_;
        if (!stillWanted(generation, projectId)) return;
        remotas_ = remotes;
        preferredBase_.reset();
        const QString wanted = Paths::canonical(reference);
        for (const GitWorktree& tree : repo.worktrees)
          if (Paths::canonical(tree.path) == wanted) {
            preferredBase_ = tree.branch;
            break;
          }
        sheetRepo_ = repo;
        sheetProjectId_ = projectId;
        presentSheet();
      });
}

void WorktreeWorkbenchView::presentSheet() {
  endSheet();
  if (!sheetRepo_) return;
  auto* sheet = new WorktreeSheet(*sheetRepo_, remotas_, preferredBase_, window());
  sheet_ = sheet;
  sheet->setWindowModality(Qt::WindowModal);
  const QString projectId = sheetProjectId_;
  QPointer<WorktreeSheet> shown(sheet);
  // A sheet that gave way to a later one answers nothing.
  sheet->onCancel = [this, shown] {
    if (sheet_ != shown) return;
    endSheet();
    sheetRepo_.reset();
    preferredBase_.reset();
  };
  sheet->onCreate = [this, shown, projectId](const WorktreeIntent& intent) {
    if (sheet_ != shown) return;
    endSheet();
    sheetRepo_.reset();
    if (!cardWorktrees_) return;
    QPointer<WorktreeWorkbenchView> self(this);
    cardWorktrees_->createWorktree(intent, CockpitPrefs::Program::agent,
                                   [self, projectId](const QString& path, std::optional<QUuid> card) {
                                     if (self) self->materialized(projectId, path, card);
                                   });
  };
  sheet->open();
}

void WorktreeWorkbenchView::endSheet() {
  if (!sheet_) return;
  QPointer<WorktreeSheet> sheet = sheet_;
  sheet_.clear();
  if (sheet->isVisible()) sheet->done(QDialog::Rejected);
  sheet->deleteLater();
}

void WorktreeWorkbenchView::materialized(const QString& projectId, const QString& path, const std::optional<QUuid>& card) {
  refreshWorktrees();
  if (!card) return workspaces().selectWorktree(path, projectId);
  workspaces().activateNewWorktree(Paths::canonical(path), projectId, *card);
  if (cockpit_.layout) cockpit_.layout->enterFullView(*card);
}

WorktreeSheet* WorktreeWorkbenchView::worktreeSheet() const { return sheet_.data(); }

// --- removal ---

WorktreeRemoveConfirmationModifier* WorktreeWorkbenchView::removal() {
  if (removal_ || !cockpit_.present()) return removal_;
  removal_ = new WorktreeRemoveConfirmationModifier(window(), *cockpit_.registry, *cockpit_.live, this);
  removal_->onRemoved = [this] { refreshWorktrees(); };
  removal_->onRevealSession = [this](const QUuid& id) {
    workspaces().focusSession(id);
    if (cockpit_.layout) cockpit_.layout->enterFullView(id);
  };
  return removal_;
}

void WorktreeWorkbenchView::requestRemove(const RepoGroup::Row& row, const WorkspaceProject& project, bool withBranch) {
  if (!worktrees_ || !removal()) return;
  const QString key = RepoIdentity::shared().key(project.repoRoot);
  for (const RepoGroup& group : worktrees_->repos()) {
    if (group.identity != key) continue;
    removal_->setRequest(
        WorktreeRemovalSupport::makeRequest(row, group.mainRoot, *cockpit_.registry, *cockpit_.live, withBranch));
    return;
  }
}
