#include "navigation/view/workbench/navigator_repo_rows.h"

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/live_matching.h"
#include "kit/localization_manager.h"
#include "navigation/view/navigator_reorder_target.h"
#include "navigation/view/navigator_row_view.h"
#include "navigation/view/reorder/navigator_sidebar_drag.h"
#include "navigation/view/workbench/merged_section_row_content.h"
#include "navigation/view/workbench/project_row_content.h"
#include "navigation/view/workbench/session_row_content.h"
#include "navigation/view/workbench/worktree_row_content.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

namespace {

NavigatorRowChrome baseChrome(const NavigatorRow& row, double height) {
  NavigatorRowChrome chrome;
  chrome.id = row.id;
  chrome.depth = static_cast<int>(row.depth);
  chrome.isSelected = row.isSelected;
  chrome.height = height;
  return chrome;
}

double heightOfLook(const NavigatorRepoRows::Look& look) {
  if (std::holds_alternative<ProjectRowLook>(look)) return 34;
  if (const auto* session = std::get_if<SessionRowLook>(&look)) return session->height();
  return 26;
}

bool keyListed(const std::optional<QStringList>& keys, const std::optional<QString>& key) {
  return key && keys && keys->contains(*key);
}

}  // namespace

NavigatorRepoRows::NavigatorRepoRows(const NavigatorCockpitParts& cockpit, WorkspaceStore* workspace,
                                     WorktreeStore* worktrees)
    : cockpit_(cockpit), workspace_(workspace), worktrees_(worktrees),
      commands_({cockpit.registry, cockpit.births, cockpit.drawers, cockpit.restore, cockpit.layout, workspace}),
      looksLanguage_(LocalizationManager::shared().currentLanguage()) {
  reindexPaths();
}

void NavigatorRepoRows::reindexPaths() { paths_.rebuild(worktrees_ ? worktrees_->repos() : QList<RepoGroup>()); }

const NavigatorRepoRows::Look* NavigatorRepoRows::look(const QString& id) const {
  const auto found = looks_.constFind(id);
  return found == looks_.constEnd() ? nullptr : &*found;
}

bool NavigatorRepoRows::update(const QList<NavigatorRow>& rows) {
  const std::optional<AppWorkspace> active = workspace_ ? workspace_->active() : std::nullopt;
  QList<QString> order;
  QHash<QString, Look> looks;
  looks.reserve(rows.size());
  // The cards by id as they are now (the registry's own index follows only at the next tick),
  // indexed at the first session row: a workspace without projects lists none.
  QHash<QUuid, CockpitSession*> cards;
  bool indexed = false;
  bool changed = false;
  for (const NavigatorRow& row : rows) {
    if (!indexed && row.sessionId && cockpit_.present()) {
      for (CockpitSession* card : cockpit_.registry->sessions()) cards.insert(card->id(), card);
      indexed = true;
    }
    std::optional<Look> made = lookOf(row, active, cards);
    if (!made) continue;
    if (!changed) {
      const auto old = looks_.constFind(row.id);
      changed = old == looks_.constEnd() || !(*old == *made);
    }
    order.append(row.id);
    looks.insert(row.id, std::move(*made));
  }
  changed = changed || order != order_;
  order_ = std::move(order);
  looks_ = std::move(looks);
  looksLanguage_ = LocalizationManager::shared().currentLanguage();
  return changed;
}

std::optional<NavigatorRepoRows::Look> NavigatorRepoRows::lookOf(const NavigatorRow& row,
                                                                 const std::optional<AppWorkspace>& active,
                                                                 const QHash<QUuid, CockpitSession*>& cards) {
  switch (row.kind) {
    case NavigatorRowKind::projectHeader:
      return ProjectRowLook::make(row, active);
    case NavigatorRowKind::worktree: {
      const std::optional<QString> key = paths_.worktreeKey(row);
      std::optional<QString> alias;
      if (key && active && active->worktreeAliases) {
        const QString stored = active->worktreeAliases->value(*key);
        if (!stored.isEmpty()) alias = stored;
      }
      const bool collapsed = active && keyListed(active->navigatorSessionsCollapsedKeys, key);
      const Look* kept = looksLanguage_ == LocalizationManager::shared().currentLanguage() ? look(row.id) : nullptr;
      return WorktreeRowLook::make(row, alias, collapsed, rename_.isRenaming(key), paths_.hasRemoveOptions(row, active),
                                   kept ? std::get_if<WorktreeRowLook>(kept) : nullptr);
    }
    case NavigatorRowKind::mergedSectionHeader:
      return MergedSectionRowLook::make(row, active);
    case NavigatorRowKind::sessionChild:
    case NavigatorRowKind::workdirChild:
    case NavigatorRowKind::terminalChild:
      return sessionLook(row, cards);
    case NavigatorRowKind::favoriteItem:
    case NavigatorRowKind::team:
    case NavigatorRowKind::teamMember:
      return std::nullopt;
  }
  return std::nullopt;
}

SessionRowLook NavigatorRepoRows::sessionLook(const NavigatorRow& row,
                                              const QHash<QUuid, CockpitSession*>& cards) const {
  const CockpitSession* card = row.sessionId ? cards.value(*row.sessionId, nullptr) : nullptr;
  if (!card || !cockpit_.present()) return SessionRowLook::make(row, nullptr, nullptr, std::nullopt, {}, std::nullopt, QDateTime());
  const QHash<QUuid, LiveSession>& resolved = cockpit_.live->resolved();
  const auto live = resolved.constFind(card->id());
  std::optional<QString> title;
  if (const QString stored = cockpit_.titles->titles().value(card->id()); !stored.isEmpty()) title = stored;
  return SessionRowLook::make(row, card, live == resolved.constEnd() ? nullptr : &*live, title,
                              SessionPrefs::shared().favorites(), cockpit_.names->favoriteKey(*card),
                              cockpit_.poll->navigatorClock());
}

std::optional<NavigatorRow> NavigatorRepoRows::rowOf(const QString& id) const {
  const Look* found = look(id);
  if (!found) return std::nullopt;
  return std::visit([](const auto& look) { return look.row; }, *found);
}

std::optional<NavigatorPaneRow> NavigatorRepoRows::paneRow(const NavigatorRow& row) {
  const Look* found = look(row.id);
  if (!found) return std::nullopt;
  const QString id = row.id;
  NavigatorPaneRow pane;
  pane.id = id;
  pane.height = qRound(heightOfLook(*found));
  pane.make = [this, id]() -> QWidget* {
    const Look& current = looks_[id];
    auto* view = new NavigatorRowView(chromeOf(current), makeContent(current), menuOf(id));
    makeTarget(view, id, current);
    return view;
  };
  pane.refresh = [this, id](QWidget* widget) {
    const Look* current = look(id);
    if (!current) return;
    auto* view = static_cast<NavigatorRowView*>(widget);
    view->setMenu(menuOf(id));
    view->setChrome(chromeOf(*current));
    refreshContent(view->content(), *current);
  };
  return pane;
}

NavigatorMenuBuilder NavigatorRepoRows::menuOf(const QString& id) const {
  if (!menuFor) return {};
  const std::optional<NavigatorRow> row = rowOf(id);
  return row ? menuFor(*row) : NavigatorMenuBuilder();
}

void NavigatorRepoRows::setDrag(NavigatorSidebarDrag* drag) {
  drag_ = drag;
  if (drag) QObject::connect(drag, &NavigatorSidebarDrag::slotChanged, drag, [this] { showSlot(); });
}

std::optional<NavigatorRowDrag> NavigatorRepoRows::dragOf(const Look& look) {
  if (!drag_) return std::nullopt;
  if (const auto* project = std::get_if<ProjectRowLook>(&look)) {
    if (!project->row.projectId) return std::nullopt;
    return drag_->rowDrag(NavigatorDragPayload::project(*project->row.projectId), project->row.title);
  }
  if (const auto* worktree = std::get_if<WorktreeRowLook>(&look)) {
    if (!worktree->row.projectId || !worktree->row.worktreePath) return std::nullopt;
    return drag_->rowDrag(NavigatorDragPayload::worktree(*worktree->row.projectId, *worktree->row.worktreePath),
                          worktree->display);
  }
  if (const auto* session = std::get_if<SessionRowLook>(&look)) {
    if (!session->row.sessionId) return std::nullopt;
    return drag_->rowDrag(NavigatorDragPayload::session(*session->row.sessionId), session->row.title);
  }
  return std::nullopt;  // merged-section headers are neither dragged nor dropped on
}

void NavigatorRepoRows::makeTarget(QWidget* view, const QString& id, const Look& look) {
  if (!drag_ || std::holds_alternative<MergedSectionRowLook>(look)) return;
  auto* target = new NavigatorReorderTarget(view, drag_->delegateFor(id, heightOfLook(look), [this, id] { return rowOf(id); }));
  target->setSlot(drag_->slot());
}

void NavigatorRepoRows::showSlot() {
  if (!pane_ || !drag_) return;
  for (const QString& id : order_)
    if (QWidget* widget = pane_->row(id))
      if (auto* target = widget->findChild<NavigatorReorderTarget*>(QString(), Qt::FindDirectChildrenOnly))
        target->setSlot(drag_->slot());
}

NavigatorRowChrome NavigatorRepoRows::chromeOf(const Look& look) {
  NavigatorRowChrome chrome = std::visit(
      [this](const auto& value) -> NavigatorRowChrome {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, ProjectRowLook>) return projectChrome(value);
        else if constexpr (std::is_same_v<T, WorktreeRowLook>) return worktreeChrome(value);
        else if constexpr (std::is_same_v<T, MergedSectionRowLook>) return mergedChrome(value);
        else return sessionChrome(value);
      },
      look);
  const NavigatorRow& row = std::visit([](const auto& value) -> const NavigatorRow& { return value.row; }, look);
  chrome.showsMenu = menuFor && !std::holds_alternative<MergedSectionRowLook>(look) &&
                     !(row.kind == NavigatorRowKind::worktree && row.isOrphan);
  chrome.drag = dragOf(look);
  return chrome;
}

NavigatorRowChrome NavigatorRepoRows::projectChrome(const ProjectRowLook& look) {
  NavigatorRowChrome chrome = baseChrome(look.row, 34);
  chrome.meta = look.meta();
  const QString id = look.row.id;
  if (onAddWorktree && !look.isFolderOnly && look.row.projectId)
    chrome.actions.push_back({QStringLiteral("worktree:") + id, QStringLiteral("plus"),
                              localized(QStringLiteral("Navigator New Worktree")), std::nullopt,
                              [this, projectId = *look.row.projectId] { if (onAddWorktree) onAddWorktree(projectId); }});
  chrome.onTap = [this, id] {
    if (const std::optional<NavigatorRow> row = rowOf(id)) commands_.selectProject(*row);
  };
  return chrome;
}

NavigatorRowChrome NavigatorRepoRows::worktreeChrome(const WorktreeRowLook& look) {
  NavigatorRowChrome chrome = baseChrome(look.row, 26);
  chrome.isMuted = look.isMuted();
  chrome.hintTitle = look.display;
  chrome.hint = look.hint;
  chrome.meta = look.meta;
  chrome.syncMeta = look.syncMeta();
  const QString id = look.row.id;
  const auto withRow = [this, id](auto run) {
    return [this, id, run] {
      if (const std::optional<NavigatorRow> row = rowOf(id); row && row->worktreePath) run(*row);
    };
  };
  if (look.hasActions()) {
    chrome.actions.push_back({QStringLiteral("agent:") + id, QStringLiteral("plus"),
                              localized(QStringLiteral("Navigator New Session Agent")), std::nullopt,
                              withRow([this](const NavigatorRow& row) {
                                commands_.openAgent(*row.worktreePath, row, CockpitPrefs::Program::agent);
                              })});
    if (offersSupervisedLaunch)
      chrome.actions.push_back({QStringLiteral("ambrel:") + id, QStringLiteral("figure.child.circle.fill"),
                                localized(QStringLiteral("Navigator New Session Tendrel")),
                                Theme::Colors::tendrelSurface,
                                withRow([this](const NavigatorRow& row) { commands_.addTendrel(*row.worktreePath); })});
  }
  chrome.onTap = [this, id] {
    if (const std::optional<NavigatorRow> row = rowOf(id)) commands_.selectWorktree(*row);
  };
  return chrome;
}

NavigatorRowChrome NavigatorRepoRows::mergedChrome(const MergedSectionRowLook& look) {
  NavigatorRowChrome chrome = baseChrome(look.row, 26);
  chrome.isSelected = false;
  chrome.isMuted = true;
  chrome.hint = localized(QStringLiteral("Navigator Merged Hint"));
  chrome.meta = look.meta();
  const QString id = look.row.id;
  chrome.onTap = [this, id] { toggleMerged(id); };
  return chrome;
}

NavigatorRowChrome NavigatorRepoRows::sessionChrome(const SessionRowLook& look) {
  NavigatorRowChrome chrome = baseChrome(look.row, look.height());
  chrome.isFavorite = look.isFavorite;
  chrome.accent = look.accent;
  chrome.meta = look.meta;
  const NavigatorRow row = look.row;
  if (look.card && look.card->favoriteKey) {
    chrome.actions.push_back(
        {QStringLiteral("fav:") + row.id, look.isFavorite ? QStringLiteral("star.fill") : QStringLiteral("star"),
         QString(), look.isFavorite ? std::optional<Theme::DynamicColor>(Theme::Colors::cancel) : std::nullopt,
         [this, row] {
           if (!cockpit_.present() || !row.sessionId) return;
           if (CockpitSession* card = cockpit_.registry->card(*row.sessionId))
             cockpit_.names->toggleFavorite(*card);
         }});
  }
  chrome.onTap = [this, row] { commands_.openSession(row); };
  return chrome;
}

std::optional<TendrelContextAudit> NavigatorRepoRows::auditOf(const SessionRowLook& look) const {
  if (!look.isAgentRow() || !look.card->usage || !cockpit_.present() || !look.row.sessionId) return std::nullopt;
  const CockpitSession* card = cockpit_.registry->card(*look.row.sessionId);
  return card ? cockpit_.context->contextAudit(*card) : std::nullopt;
}

QWidget* NavigatorRepoRows::makeContent(const Look& look) {
  if (const auto* project = std::get_if<ProjectRowLook>(&look)) {
    const QString id = project->row.id;
    return new ProjectRowContent(*project, [this, id] { toggleCollapsed(id); });
  }
  if (const auto* merged = std::get_if<MergedSectionRowLook>(&look)) {
    const QString id = merged->row.id;
    return new MergedSectionRowContent(*merged, [this, id] { toggleMerged(id); });
  }
  if (const auto* session = std::get_if<SessionRowLook>(&look)) return new SessionRowContent(*session, auditOf(*session));
  const auto& worktree = std::get<WorktreeRowLook>(look);
  const QString id = worktree.row.id;
  WorktreeRowContent::Actions actions{
      [this, id] { toggleSessions(id); },
      [this, id] {
        if (const std::optional<NavigatorRow> row = rowOf(id)) commands_.selectWorktree(*row);
      },
      [this, id] { beginRename(id); },
      [this, id] { confirmRename(id); },
      [this] { cancelRename(); },
      [this](const QString& text) { rename_.draft = text; }};
  const bool focus = worktree.isRenaming && rename_.fieldFocused;
  if (focus) rename_.fieldFocused = false;
  return new WorktreeRowContent(worktree, std::move(actions), rename_.draft, focus);
}

void NavigatorRepoRows::refreshContent(QWidget* content, const Look& look) {
  if (const auto* project = std::get_if<ProjectRowLook>(&look)) {
    auto* view = static_cast<ProjectRowContent*>(content);
    if (!(view->look() == *project)) view->apply(*project);
  } else if (const auto* merged = std::get_if<MergedSectionRowLook>(&look)) {
    auto* view = static_cast<MergedSectionRowContent*>(content);
    if (!(view->look() == *merged)) view->apply(*merged);
  } else if (const auto* session = std::get_if<SessionRowLook>(&look)) {
    auto* view = static_cast<SessionRowContent*>(content);
    if (!(view->look() == *session)) view->apply(*session, auditOf(*session));
  } else {
    auto* view = static_cast<WorktreeRowContent*>(content);
    const auto& worktree = std::get<WorktreeRowLook>(look);
    if (view->look() == worktree) return;
    view->apply(worktree, rename_.draft, worktree.isRenaming && rename_.fieldFocused);
    if (worktree.isRenaming) rename_.fieldFocused = false;
  }
}

void NavigatorRepoRows::beginRename(const QString& id) {
  const Look* found = look(id);
  const auto* worktree = found ? std::get_if<WorktreeRowLook>(found) : nullptr;
  if (!worktree) return;
  const std::optional<QString> previous = rename_.key;
  rename_.begin(paths_.worktreeKey(worktree->row), worktree->display);
  refreshWorktreesKeyed(previous);
  refreshWorktreesKeyed(rename_.key);
}

void NavigatorRepoRows::refreshWorktreesKeyed(const std::optional<QString>& key) {
  if (!key) return;
  const std::optional<AppWorkspace> active = workspace_ ? workspace_->active() : std::nullopt;
  for (const QString& id : order_) {
    Look& stored = looks_[id];
    const auto* worktree = std::get_if<WorktreeRowLook>(&stored);
    if (!worktree || paths_.worktreeKey(worktree->row) != key) continue;
    if (std::optional<Look> made = lookOf(worktree->row, active, {})) stored = std::move(*made);
    QWidget* widget = pane_ ? pane_->row(id) : nullptr;
    if (!widget) continue;
    auto* view = static_cast<NavigatorRowView*>(widget);
    view->setChrome(chromeOf(stored));
    refreshContent(view->content(), stored);
  }
}

void NavigatorRepoRows::confirmRename(const QString& id) {
  const std::optional<NavigatorRow> row = rowOf(id);
  QPointer<WorkspaceStore> workspace = workspace_;
  if (row)
    rename_.confirm(*row, [workspace](const std::optional<QString>& alias, const QString& projectId, const QString& path) {
      if (workspace) workspace->setWorktreeAlias(alias, projectId, path);
    });
  else
    rename_.cancel();
  if (onStateChanged) onStateChanged();
}

void NavigatorRepoRows::cancelRename() {
  const std::optional<QString> closed = rename_.key;
  rename_.cancel();
  refreshWorktreesKeyed(closed);
}

void NavigatorRepoRows::toggleSessions(const QString& id) {
  const std::optional<NavigatorRow> row = rowOf(id);
  if (workspace_ && row && row->projectId && row->worktreePath)
    workspace_->toggleNavigatorSessionsCollapsed(*row->projectId, *row->worktreePath);
}

void NavigatorRepoRows::toggleCollapsed(const QString& id) {
  const std::optional<NavigatorRow> row = rowOf(id);
  if (workspace_ && row && row->projectId) workspace_->toggleProjectCollapsed(*row->projectId);
}

void NavigatorRepoRows::toggleMerged(const QString& id) {
  const std::optional<NavigatorRow> row = rowOf(id);
  if (workspace_ && row && row->projectId) workspace_->toggleMergedSectionExpanded(*row->projectId);
}
