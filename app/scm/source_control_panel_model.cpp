#include "scm/source_control_panel_model.h"

#include <QDir>

#include "card/cockpit_session.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"
#include "kit/localization_manager.h"
#include "kit/name_order.h"
#include "kit/paths.h"
#include "kit/text/outside_text.h"
#include "scm/agent_edit_diff_builder.h"
#include "scm/file_tree_store.h"
#include "scm/recent_work_cache.h"
#include "vault/env_redactor.h"
#include "worktrees/repo_queries.h"
#include "worktrees/workspace_store.h"

SourceControlPanelModel::SourceControlPanelModel(WorkspaceStore* workspace, FileTreeStore* store, CardRegistry* cards,
                                                 LiveMatching* live, QObject* parent)
    : QObject(parent),
      workspace_(workspace),
      store_(store),
      cards_(cards),
      live_(live),
      recentWork_(new RecentWorkCache(this)) {
  onToast = [](const QString& text, Toaster::Style style) { Toaster::shared().show(EnvRedactor::redact(text), style); };
  if (workspace_) {
    shownWorktree_ = workspace_->active() ? workspace_->active()->selectedWorktreePath : std::nullopt;
    connect(workspace_, &WorkspaceStore::workspacesChanged, this, &SourceControlPanelModel::followWorkspace);
    connect(workspace_, &WorkspaceStore::activeIdChanged, this, &SourceControlPanelModel::followWorkspace);
    connect(workspace_, &WorkspaceStore::workspacesChanged, this, &SourceControlPanelModel::agentEditsChanged);
  }
  if (store_) {
    connect(store_, &FileTreeStore::gitStatusChanged, this, [this](const QString& key) {
      if (shownWorktree_ && key == FileTreeStore::worktreeKey(*shownWorktree_)) rebuildSections();
    });
  }
  if (live_) connect(live_, &LiveMatching::resolvedChanged, this, &SourceControlPanelModel::agentEditsChanged);
  if (cards_) connect(cards_, &CardRegistry::sessionsChanged, this, &SourceControlPanelModel::agentEditsChanged);
  connect(recentWork_, &RecentWorkCache::workChanged, this, &SourceControlPanelModel::agentEditsChanged);
  rebuildSections();
}

void SourceControlPanelModel::followWorkspace() {
  const auto active = workspace_ ? workspace_->active() : std::nullopt;
  const std::optional<QString> worktree = active ? active->selectedWorktreePath : std::nullopt;
  if (worktree == shownWorktree_) return;
  shownWorktree_ = worktree;
  const bool hadSelection = !selectedPaths_.isEmpty();
  selectedPaths_.clear();
  // A confirmation asked in the worktree shown before would act on this one's files of the same
  // names: it is dropped.
  const bool hadPending = pendingUnstagePaths_ || pendingDiscardPaths_;
  pendingUnstagePaths_.reset();
  pendingDiscardPaths_.reset();
  pendingWorktree_.reset();
  if (hadPending) Q_EMIT pendingChanged();
  // The message and the last failure shown are this worktree's own.
  Q_EMIT commitMessageChanged();
  Q_EMIT commitFailureChanged();
  rebuildSections();
  if (hadSelection) Q_EMIT selectionChanged();
  if (appeared_) refresh();
}

QString SourceControlPanelModel::worktreeName(const QString& worktreePath) {
  return OutsideText::oneLine(Paths::lastPathComponent(QDir::cleanPath(worktreePath)));
}

void SourceControlPanelModel::appeared() {
  if (appeared_) return;
  appeared_ = true;
  refresh();
}

bool SourceControlPanelModel::showsPlainFolder() const {
  return shownWorktree_ && workspace_ && workspace_->isPlainFolderProject(*shownWorktree_);
}

void SourceControlPanelModel::refresh() {
  if (!shownWorktree_ || !store_) return;
  // A plain folder's status is never read: git would only answer that it is no repository.
  if (!showsPlainFolder()) store_->refreshGitStatus(*shownWorktree_);
  // Told on the next turn of the event loop, after whoever asked has connected.
  QMetaObject::invokeMethod(this, &SourceControlPanelModel::refreshFinished, Qt::QueuedConnection);
}

void SourceControlPanelModel::rebuildSections() {
  QList<GitFileStatus> byArea[4];
  const GitStatusMap* map = shownWorktree_ && store_ && !showsPlainFolder() ? store_->statusMap(*shownWorktree_) : nullptr;
  if (shownWorktree_) {
    auto& conflicts = byArea[static_cast<int>(SourceControlArea::conflicts)];
    // A conflict is what the status codes say is unmerged: git names every unmerged path in its
    // status, so the conflicts follow the index from the same read as the other sections, and a
    // file resolved and staged moves to Staged with the read that sees it.
    if (map)
      for (const GitFileStatus& status : map->statuses()) {
        if (status.isUnmerged()) conflicts.append(status);
        else byArea[static_cast<int>(status.area())].append(status);
      }
  }
  sections_.clear();
  if (sortKeys_.size() > 2 * (map ? map->size() : 0) + 1024) sortKeys_.clear();
  const auto keyOf = [this](const GitFileStatus& status) {
    auto it = sortKeys_.find(status.relativePath);
    if (it == sortKeys_.end()) it = sortKeys_.insert(status.relativePath, NameOrder::sortKey(status.relativePath));
    return *it;
  };
  for (SourceControlArea area : SourceControlAreas::all) {
    QList<GitFileStatus>& rows = byArea[static_cast<int>(area)];
    if (rows.isEmpty()) continue;
    NameOrder::stableSortByKey(rows, keyOf);
    sections_.append(Section{area, std::move(rows)});
  }
  Q_EMIT sectionsChanged();
}

SourceControlPanelModel::ListState SourceControlPanelModel::listState() const {
  if (!shownWorktree_) return ListState::selectWorktree;
  if (showsPlainFolder()) return ListState::plainFolder;
  if (!sections_.isEmpty()) return ListState::list;
  const bool readOnce = store_ && store_->statusMap(*shownWorktree_);
  if (statusError()) return ListState::list;  // the error alone, above no sections
  return readOnce ? ListState::clean : ListState::loading;
}

QStringList SourceControlPanelModel::filtersLeftOut() const {
  if (!shownWorktree_ || !store_) return {};
  return store_->filtersLeftOut(*shownWorktree_);
}

std::optional<QString> SourceControlPanelModel::statusError() const {
  if (!shownWorktree_ || !store_ || showsPlainFolder()) return std::nullopt;
  return store_->statusError(*shownWorktree_);
}

const QList<GitFileStatus>* SourceControlPanelModel::rowsOf(SourceControlArea area) const {
  for (const Section& section : sections_)
    if (section.area == area) return &section.rows;
  return nullptr;
}

QList<GitFileStatus> SourceControlPanelModel::rows(SourceControlArea area) const {
  const auto* found = rowsOf(area);
  return found ? *found : QList<GitFileStatus>{};
}

const GitFileStatus* SourceControlPanelModel::status(const QString& relativePath) const {
  const GitStatusMap* map = shownWorktree_ && store_ ? store_->statusMap(*shownWorktree_) : nullptr;
  return map ? map->find(relativePath) : nullptr;
}

QStringList SourceControlPanelModel::stageablePaths() const {
  QStringList paths;
  for (SourceControlArea area : {SourceControlArea::changes, SourceControlArea::untracked})
    if (const auto* found = rowsOf(area))
      for (const GitFileStatus& row : *found) paths.append(row.relativePath);
  return paths;
}

QStringList SourceControlPanelModel::selectedWhere(const std::function<bool(SourceControlArea)>& keep) const {
  QStringList paths;
  for (const QString& path : selectedPaths_)
    if (const GitFileStatus* found = status(path); found && keep(found->area())) paths.append(path);
  return paths;
}

QStringList SourceControlPanelModel::selectedStageablePaths() const {
  return selectedWhere([](SourceControlArea a) { return a == SourceControlArea::changes || a == SourceControlArea::untracked; });
}

QStringList SourceControlPanelModel::selectedStagedPaths() const {
  return selectedWhere([](SourceControlArea a) { return a == SourceControlArea::staged; });
}

QStringList SourceControlPanelModel::selectedDiscardablePaths() const {
  return selectedWhere([](SourceControlArea a) { return a == SourceControlArea::changes; });
}

bool SourceControlPanelModel::canCommit() const {
  return shownWorktree_ && !busy() && !commitMessage().trimmed().isEmpty() && rowsOf(SourceControlArea::staged);
}

std::optional<QString> SourceControlPanelModel::repoMainRoot() const {
  if (!shownWorktree_) return std::nullopt;
  if (const auto active = workspace_ ? workspace_->active() : std::nullopt; active && active->selectedProjectId) {
    for (const WorkspaceProject& project : active->projects)
      if (project.id == *active->selectedProjectId && !project.isFolderOnly) return project.repoRoot;
  }
  return GitWorktrees::mainRootFromGitFile(*shownWorktree_);
}

void SourceControlPanelModel::toggleSelection(const QString& relativePath, bool additive) {
  if (!additive) {
    selectedPaths_ = {relativePath};
  } else if (!selectedPaths_.remove(relativePath)) {
    selectedPaths_.insert(relativePath);
  }
  Q_EMIT selectionChanged();
}

void SourceControlPanelModel::clearSelection() {
  if (selectedPaths_.isEmpty()) return;
  selectedPaths_.clear();
  Q_EMIT selectionChanged();
}

void SourceControlPanelModel::toggleSection(SourceControlArea area) {
  if (!collapsedSections_.remove(area)) collapsedSections_.insert(area);
  Q_EMIT collapsedChanged();
}

void SourceControlPanelModel::viewDiff(const QString& relativePath, SourceControlArea area) {
  if (!shownWorktree_) return;
  if (area == SourceControlArea::conflicts) {
    threeWayTarget_ = SourceControlThreeWayTarget{QUuid::createUuid(), relativePath, *shownWorktree_};
  } else if (area == SourceControlArea::untracked) {
    if (onToast) onToast(localized(QStringLiteral("Source Control Untracked No Diff")), Toaster::Style::info);
    return;
  } else {
    diffTarget_ = SourceControlDiffTarget{QUuid::createUuid(), relativePath, area == SourceControlArea::staged,
                                          *shownWorktree_};
  }
  Q_EMIT targetsChanged();
}

void SourceControlPanelModel::viewAgentEdits(const QString& relativePath) {
  const auto context = focusedAgentContext();
  if (!shownWorktree_ || !context) return;
  agentDiffTarget_ = SourceControlAgentDiffTarget{QUuid::createUuid(), relativePath, context->sessionId,
                                                  context->sessionName, *shownWorktree_};
  Q_EMIT targetsChanged();
}

void SourceControlPanelModel::requestUnstage(const QStringList& paths) {
  if (!shownWorktree_ || paths.isEmpty()) return;
  pendingUnstagePaths_ = paths;
  pendingWorktree_ = shownWorktree_;
  Q_EMIT pendingChanged();
}

void SourceControlPanelModel::requestDiscard(const QStringList& paths) {
  if (!shownWorktree_ || paths.isEmpty()) return;
  pendingDiscardPaths_ = paths;
  pendingWorktree_ = shownWorktree_;
  Q_EMIT pendingChanged();
}

std::optional<QStringList> SourceControlPanelModel::takePending(std::optional<QStringList>& list) {
  std::optional<QStringList> paths = std::move(list);
  list.reset();
  const bool stillHere = pendingWorktree_ && pendingWorktree_ == shownWorktree_;
  if (!pendingUnstagePaths_ && !pendingDiscardPaths_) pendingWorktree_.reset();
  if (paths) Q_EMIT pendingChanged();
  return stillHere ? paths : std::nullopt;
}

void SourceControlPanelModel::confirmPendingUnstage() {
  if (const auto paths = takePending(pendingUnstagePaths_)) runUnstage(*paths, true);
}

void SourceControlPanelModel::confirmPendingDiscard() {
  if (const auto paths = takePending(pendingDiscardPaths_)) runDiscard(*paths, true);
}

void SourceControlPanelModel::cancelPendingUnstage() { takePending(pendingUnstagePaths_); }

void SourceControlPanelModel::cancelPendingDiscard() { takePending(pendingDiscardPaths_); }

void SourceControlPanelModel::dismissTarget(const QUuid& id) {
  bool cleared = false;
  if (diffTarget_ && diffTarget_->id == id) diffTarget_.reset(), cleared = true;
  if (threeWayTarget_ && threeWayTarget_->id == id) threeWayTarget_.reset(), cleared = true;
  if (agentDiffTarget_ && agentDiffTarget_->id == id) agentDiffTarget_.reset(), cleared = true;
  if (cleared) Q_EMIT targetsChanged();
}

void SourceControlPanelModel::followCardFocus(CardFocus* focus) {
  if (keyboard_) disconnect(keyboard_, nullptr, this, nullptr);
  keyboard_ = focus;
  if (keyboard_) connect(keyboard_, &CardFocus::activeTerminalChanged, this, &SourceControlPanelModel::agentEditsChanged);
  Q_EMIT agentEditsChanged();
}

std::optional<SourceControlPanelModel::AgentContext> SourceControlPanelModel::focusedAgentContext() const {
  const auto active = workspace_ ? workspace_->active() : std::nullopt;
  if (!active || !cards_ || !live_) return std::nullopt;
  const std::optional<QUuid> focused =
      active->focusedSessionId ? active->focusedSessionId : (keyboard_ ? keyboard_->activeTerminal() : std::nullopt);
  if (!focused) return std::nullopt;
  const CockpitSession* card = cards_->card(*focused);
  if (!card || !card->program().isAgent() || card->parentSessionId()) return std::nullopt;
  const auto live = live_->resolved().constFind(card->id());
  if (live == live_->resolved().cend()) return std::nullopt;
  return AgentContext{live->sessionId, live->name.value_or(card->requestedName())};
}

QString SourceControlPanelModel::absolutePath(const QString& relativePath) const {
  if (relativePath.startsWith(QLatin1Char('/')) || !shownWorktree_) return relativePath;
  return shownWorktree_->endsWith(QLatin1Char('/')) ? *shownWorktree_ + relativePath
                                                    : *shownWorktree_ + QLatin1Char('/') + relativePath;
}

bool SourceControlPanelModel::rowHasAgentEdits(const QString& relativePath) const {
  const auto context = focusedAgentContext();
  if (!context || !shownWorktree_) return false;
  const EditExtractor::RecentWork* work = recentWork_->work(context->sessionId);
  if (!work) return false;
  return agentFiles(context->sessionId, *work).contains(Paths::canonical(absolutePath(relativePath)));
}

const QSet<QString>& SourceControlPanelModel::agentFiles(const QString& sessionId,
                                                         const EditExtractor::RecentWork& work) const {
  if (agentFilesReads_ == recentWork_->reads() && agentFilesSession_ == sessionId) return agentFiles_;
  // A file has edits or was written exactly when a change or a named file resolves to it, which
  // is what `AgentEditDiffBuilder::fileEdits` tells apart from untouched.
  agentFiles_.clear();
  for (const EditExtractor::Change& change : work.changes) agentFiles_.insert(Paths::canonical(change.file));
  for (const QString& file : work.files) agentFiles_.insert(Paths::canonical(file));
  agentFilesReads_ = recentWork_->reads();
  agentFilesSession_ = sessionId;
  return agentFiles_;
}

bool SourceControlPanelModel::sessionAgentEditsAvailable() const {
  const auto context = focusedAgentContext();
  if (!context || !shownWorktree_) return false;
  const EditExtractor::RecentWork* work = recentWork_->work(context->sessionId);
  if (!work) return false;
  return !AgentEditDiffBuilder::sections(*work, *shownWorktree_).isEmpty() ||
         !AgentEditDiffBuilder::writeOnlyFiles(*work, *shownWorktree_).isEmpty();
}
