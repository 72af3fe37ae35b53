#include "cockpit/view/cockpit_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "card/view/cockpit_card_view.h"
#include "cockpit/view/cockpit_banner.h"
#include "cockpit/view/cockpit_broadcast_bar.h"
#include "cockpit/view/external_sessions_bar.h"
#include "cockpit/view/cockpit_card_grid.h"
#include "cockpit/view/cockpit_card_pool.h"
#include "cockpit/view/cockpit_header.h"
#include "cockpit/view/cockpit_option_scroll_overlay.h"
#include "cockpit/view/cockpit_scroll_router.h"
#include "teams/view/group_sidebar.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/plain_label.h"
#include "card/cockpit_session.h"
#include "groups/work_group_store.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_names.h"
#include "cockpit/card_reopen.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/settings_values.h"
#include "kit/theme.h"

namespace {
enum Page { hintPage, gridPage, fullPage };
}

CockpitView::CockpitView(CockpitStore* store, CockpitViewStores stores, std::optional<QString> worktreePathFilter,
                         bool shellChrome, QWidget* parent)
    : QWidget(parent), store_(store), stores_(stores), worktreePath_(std::move(worktreePathFilter)),
      shellChrome_(shellChrome) {
  setObjectName(QStringLiteral("cockpitView"));
  pool_ = new CockpitCardPool(store, this);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* column = new QVBoxLayout;
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  header_ = new CockpitHeader(store, worktreePath_, shellChrome_, this);
  column->addWidget(header_);
  broadcastBar_ = new CockpitBroadcastBar(store, this);
  broadcastBar_->onGroupCreated = [this] {
    setShowGroups(true);
    if (onTeamCreated) onTeamCreated();
  };
  column->addWidget(broadcastBar_);
  showGroups_ = SettingsValues::readBool(QSettings(), kGroupSidebarOpenKey, true);
  selectionBanner_ = new CockpitBanner(Theme::Colors::accent, Theme::Colors::accent, QFont::DemiBold, this);
  selectionBanner_->setObjectName(QStringLiteral("selectionBanner"));
  selectionBanner_->setContent(QStringLiteral("keyboard"), localized(QStringLiteral("Cockpit Selection Mode")),
                               localized(QStringLiteral("Cockpit Selection Mode Hint")));
  column->addWidget(selectionBanner_);
  filterBanner_ = new CockpitBanner(Theme::Colors::textSecondary, Theme::Colors::always, QFont::Normal, this);
  filterBanner_->setObjectName(QStringLiteral("filterBanner"));
  connect(filterBanner_->setButton(localized(QStringLiteral("Teams Clear Filter")), Theme::Colors::accent),
          &QPushButton::clicked, this, [this] { setGroupFilter(GroupFilter::all()); });
  filterBanner_->hide();
  column->addWidget(filterBanner_);
  pages_ = new QStackedWidget(this);
  auto* hint = new QWidget(pages_);
  auto* hintColumn = new QVBoxLayout(hint);
  hintColumn->setSpacing(8);
  hintColumn->addStretch(1);
  hintTitle_ = PlainLabel::create(hint, DisplayFonts::system(12));
  hintTitle_->setObjectName(QStringLiteral("hintTitle"));
  hintText_ = PlainLabel::create(hint, DisplayFonts::system(10));
  hintText_->setObjectName(QStringLiteral("hintText"));
  hintText_->setWordWrap(true);
  for (QLabel* label : {hintTitle_, hintText_}) {
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::Colors::textTertiary());
    label->setPalette(palette);
    hintColumn->addWidget(label);
  }
  hintColumn->addStretch(1);
  pages_->addWidget(hint);
  grid_ = new CockpitCardGrid(store, pool_, pages_);
  pages_->addWidget(grid_);
  full_ = new QWidget(pages_);
  full_->setObjectName(QStringLiteral("fullView"));
  auto* fullLayout = new QVBoxLayout(full_);
  fullLayout->setContentsMargins(0, 0, 0, 0);
  pages_->addWidget(full_);
  column->addWidget(pages_, 1);
  others_ = new ExternalSessionsBar(store, stores_.conflicts, SettingsValues::readBool(QSettings(), kShowOthersKey, false),
                                    this);
  connect(others_, &ExternalSessionsBar::expandedChanged, this, [](bool shown) { QSettings().setValue(kShowOthersKey, shown); });
  column->addWidget(others_);
  outer->addLayout(column, 1);
  if (!shellChrome_) buildTeamsSidebar(*store);
  optionScroll_ = new CockpitOptionScrollOverlay(this);
  optionScroll_->onWheel = [this](QWheelEvent* wheel) { CockpitScrollRouter::scrollBy(grid_, *wheel); };
  connect(&store->focus(), &CardFocus::optionScrollOverlayChanged, this,
          [this] { if (store_) optionScroll_->setWanted(store_->focus().optionScrollOverlay()); });
  optionScroll_->setWanted(store->focus().optionScrollOverlay());
  // The work-group filter reads which live session each card is and which group holds it.
  connect(&store->live(), &LiveMatching::resolvedChanged, this, [this] {
    if (groupFilter_.kind() != GroupFilter::Kind::all) refresh();
  });
  connect(&store->userStores().groups, &WorkGroupStore::groupsChanged, this, [this] {
    if (groupFilter_.kind() != GroupFilter::Kind::all) refresh();
  });

  connect(&store->registry(), &CardRegistry::sessionsChanged, this, [this] {
    watchCards();
    refresh();
  });
  connect(&store->layout(), &CockpitLayoutState::focusedChanged, this, &CockpitView::refresh);
  connect(&store->focus(), &CardFocus::selectionModeChanged, this, &CockpitView::refresh);
  watchCards();
  refresh();
}

void CockpitView::setWorktreePathFilter(const std::optional<QString>& path) {
  if (path == worktreePath_) return;
  worktreePath_ = path;
  header_->setMode(worktreePath_, shellChrome_);
  placeTeamsSidebar();
  refresh();
}

void CockpitView::setShellChrome(bool shellChrome) {
  if (shellChrome == shellChrome_) return;
  shellChrome_ = shellChrome;
  if (!shellChrome_ && !teams_ && store_) buildTeamsSidebar(*store_);
  header_->setMode(worktreePath_, shellChrome_);
  placeTeamsSidebar();
  refresh();
}

QList<CockpitSession*> CockpitView::visibleSessions(const CockpitStore& store, const std::optional<QString>& worktreePath) {
  QList<CockpitSession*> visible;
  const QString filter = worktreePath ? Paths::canonical(*worktreePath) : QString();
  for (CockpitSession* session : store.registry().sessions()) {
    if (session->parentSessionId() || session->isDeferred()) continue;
    if (worktreePath && Paths::canonical(session->cwd()) != filter) continue;
    visible.append(session);
  }
  return visible;
}

QList<CockpitSession*> CockpitView::filteredByGroup(const QList<CockpitSession*>& cards,
                                                   const QHash<QUuid, LiveSession>& resolved,
                                                   const GroupFilter& filter, const WorkGroupStore& groups) {
  switch (filter.kind()) {
    case GroupFilter::Kind::all:
      return cards;
    case GroupFilter::Kind::ungrouped: {
      QList<CockpitSession*> kept;
      for (CockpitSession* card : cards) {
        const auto live = resolved.constFind(card->id());
        if (live == resolved.cend() || !groups.group(live->sessionId)) kept.append(card);
      }
      return kept;
    }
    case GroupFilter::Kind::group: {
      const std::optional<WorkGroup> group = groups.groupWithId(filter.groupId());
      if (!group) return cards;  // a group deleted meanwhile filters nothing
      QList<CockpitSession*> kept;
      for (CockpitSession* card : cards) {
        const auto live = resolved.constFind(card->id());
        if (live != resolved.cend() && group->sessionIds.contains(live->sessionId)) kept.append(card);
      }
      return kept;
    }
  }
  return cards;
}

std::optional<CockpitView::FilterBannerContent> CockpitView::filterBannerContent(const GroupFilter& filter,
                                                                                int visibleCount,
                                                                                const WorkGroupStore& groups) {
  switch (filter.kind()) {
    case GroupFilter::Kind::all:
      return std::nullopt;
    case GroupFilter::Kind::ungrouped:
      return FilterBannerContent{QStringLiteral("tray"), localizedFormat(QStringLiteral("Teams Filtered Ungrouped"),
                                                                         {QString::number(visibleCount)})};
    case GroupFilter::Kind::group: {
      const std::optional<WorkGroup> group = groups.groupWithId(filter.groupId());
      if (!group) return std::nullopt;
      const bool across = groups.scope(*group) == WorkGroupStore::Scope::crossProject;
      return FilterBannerContent{
          across ? QStringLiteral("arrow.triangle.branch") : QStringLiteral("folder"),
          localizedFormat(QStringLiteral("Teams Filtered By"),
                          {group->name, QString::number(visibleCount), QString::number(group->workspaces.size())})};
    }
  }
  return std::nullopt;
}

void CockpitView::setShowGroups(bool shown) {
  QSettings().setValue(kGroupSidebarOpenKey, shown);
  showGroups_ = shown;
  placeTeamsSidebar();
}

// Standalone, the Teams sidebar and a divider stand before the cards; it sets the group filter.
void CockpitView::buildTeamsSidebar(CockpitStore& store) {
  auto* outer = static_cast<QHBoxLayout*>(layout());
  const TeamsSidebarParts parts{.registry = &store.registry(),
                                .live = &store.live(),
                                .layout = &store.layout(),
                                .names = &store.names(),
                                .reopen = &store.reopen(),
                                .groups = &store.userStores().groups,
                                .vaults = &store.userStores().vaults,
                                .prefs = &stores_.prefs,
                                .filter = [this] { return groupFilter_; },
                                .setFilter = [this](const GroupFilter& filter) { setGroupFilter(filter); }};
  teams_ = new GroupSidebar(parts, [this] { setShowGroups(false); }, this);
  teamsDivider_ = HairlineDivider::make(this, Qt::Vertical);
  outer->insertWidget(0, teams_);
  outer->insertWidget(1, teamsDivider_);
  if (optionScroll_) optionScroll_->raise();
  header_->onToggleTeams = [this] { setShowGroups(!showGroups_); };
  placeTeamsSidebar();
}

void CockpitView::placeTeamsSidebar() {
  const bool shown = !shellChrome_ && showGroups_ && !worktreePath_;
  if (teams_) teams_->setVisible(shown);
  if (teamsDivider_) teamsDivider_->setVisible(shown);
  header_->setTeamsShown(showGroups_);
  fitTeamsSidebar();
}

void CockpitView::setGroupFilter(const GroupFilter& filter) {
  if (filter == groupFilter_) return;
  groupFilter_ = filter;
  if (teams_) teams_->refresh();
  refresh();
}

CockpitSession* CockpitView::cardWithId(const CockpitStore& store, const QUuid& id) {
  // The store's id index follows its ticks; the list is always current.
  for (CockpitSession* session : store.registry().sessions())
    if (session->id() == id) return session;
  return nullptr;
}

CockpitView::Content CockpitView::contentFor(const CockpitStore& store, const QList<CockpitSession*>& visible) {
  if (store.registry().sessions().isEmpty()) return Content::empty;
  if (store.layout().focused() && cardWithId(store, *store.layout().focused())) return Content::focused;
  if (!visible.isEmpty()) return Content::grid;
  return Content::deferredOnly;
}

QString CockpitView::hintTitle() const { return hintTitle_->text(); }

void CockpitView::watchCards() {
  if (!store_) return;
  // A card that wakes or falls asleep changes what is visible without changing the list.
  for (CockpitSession* session : store_->registry().sessions())
    connect(session, &CockpitSession::changed, this, &CockpitView::cardChanged, Qt::UniqueConnection);
}

void CockpitView::cardChanged(const QString& property) {
  if (property == QLatin1String("isDeferred")) refresh();
}

void CockpitView::refresh() {
  if (!store_) return;
  QList<CockpitSession*> visible = visibleSessions(*store_, worktreePath_);
  if (!shellChrome_) visible = filteredByGroup(visible, store_->live().resolved(), groupFilter_, store_->userStores().groups);
  visible_ = visible;
  QList<QUuid> ids;
  for (const CockpitSession* session : visible) ids.append(session->id());
  store_->focus().setVisibleOrder(ids);
  selectionBanner_->setVisible(store_->focus().selectionMode());
  refreshFilterBanner();
  content_ = contentFor(*store_, visible);
  QList<CockpitSession*> gridSessions = visible;
  if (store_->layout().focused())
    gridSessions.removeIf([&](const CockpitSession* s) { return s->id() == *store_->layout().focused(); });
  switch (content_) {
    case Content::empty:
    case Content::deferredOnly: {
      const bool empty = content_ == Content::empty;
      hintTitle_->setText(localized(empty ? QStringLiteral("Cockpit Empty") : QStringLiteral("Cockpit Deferred Only")));
      hintText_->setText(localized(empty ? QStringLiteral("Cockpit Empty Hint") : QStringLiteral("Cockpit Deferred Only Hint")));
      grid_->setSessions({});
      pages_->setCurrentIndex(hintPage);
      break;
    }
    case Content::focused:
      grid_->setSessions(gridSessions);
      showFocused(cardWithId(*store_, *store_->layout().focused()));
      pages_->setCurrentIndex(fullPage);
      break;
    case Content::grid:
      grid_->setSessions(gridSessions);
      pages_->setCurrentIndex(gridPage);
      break;
  }
}

void CockpitView::refreshFilterBanner() {
  const auto banner = shellChrome_ || !store_
                          ? std::nullopt
                          : filterBannerContent(groupFilter_, int(visible_.size()), store_->userStores().groups);
  if (banner) filterBanner_->setContent(banner->symbol, banner->text);
  filterBanner_->setVisible(banner.has_value());
}

void CockpitView::showFocused(CockpitSession* session) {
  CockpitCardView* card = pool_->card(session, full_);
  if (card->parentWidget() != full_) {
    card->setParent(full_);
    full_->layout()->addWidget(card);
  } else if (full_->layout()->indexOf(card) < 0) {
    full_->layout()->addWidget(card);
  }
  card->setProposedSize(std::nullopt, std::nullopt);
  card->show();
  // Another card that filled the view before goes back to waiting for its grid place.
  for (QObject* child : full_->children())
    if (auto* other = qobject_cast<CockpitCardView*>(child); other && other != card) {
      full_->layout()->removeWidget(other);
      other->hide();
    }
}

void CockpitView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  optionScroll_->setGeometry(rect());
  fitTeamsSidebar();
}

QSize CockpitView::minimumSizeHint() const {
  QSize hint = QWidget::minimumSizeHint();
  if (teams_ && !teams_->isHidden()) hint.setWidth(hint.width() - teams_->minimumWidth() + SidebarWidth::kNarrowest);
  return hint;
}

void CockpitView::fitTeamsSidebar() {
  if (!teams_ || teams_->isHidden()) return;
  // What the row needs besides the sidebar: the divider, the spacing and the cards' minimum.
  const int besides = layout()->minimumSize().width() - teams_->minimumWidth();
  teams_->setRoom(width() - besides);
}

void CockpitView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (store_) store_->poll().acquirePoll(CockpitPoll::PollHolder::cockpitWindow);
  refresh();
}
