#include "navigation/posted_call.h"
#include "navigation/view/workbench/workspace_navigator_view.h"
#include "navigation/view/workbench/navigator_panes_log.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "card/cockpit_session.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "groups/work_group_store.h"
#include "kit/app_screen.h"
#include "kit/desktop/folder_access.h"
#include "kit/debug_log.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/settings_values.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/toaster.h"
#include "kit/widgets/plain_label.h"
#include "navigation/model/panes/favorite_cards_kept.h"
#include "navigation/model/worktree_hint_texts.h"
#include "kit/navigator_hint_center.h"
#include "navigation/view/footer/navigator_usage_footer.h"
#include "navigation/view/menus/navigator_dialogs.h"
#include "navigation/view/menus/navigator_menus.h"
#include "navigation/view/navigator_filter_bar.h"
#include "kit/widgets/navigator/navigator_folder_chooser.h"
#include "navigation/view/navigator_pane.h"
#include "navigation/view/navigator_resize_handles.h"
#include "navigation/view/navigator_row_view.h"
#include "navigation/view/navigator_toolbar_button.h"
#include "navigation/view/panes/navigator_team_rows.h"
#include "navigation/view/workbench/navigator_repo_rows.h"
#include "navigation/model/workspaces/navigator_workspace_flows.h"
#include "navigation/view/reorder/navigator_sidebar_drag.h"
#include "navigation/view/workspaces/navigator_workspace_sheets.h"
#include "navigation/view/workspaces/workspace_chip.h"
#include "catalog/session_prefs.h"
#include "cockpit/card_titles.h"
#include "usage/usage_store.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"
#include "vault/user_stores.h"
#include "kit/text/outside_text.h"

namespace {

using PaneKey = WorkspaceNavigatorView::PaneKeys;

bool readOpen(const QString& key) { return SettingsValues::readBool(QSettings(), key, true); }

// Every row has the chrome's standard height; the pane lays out rows it has not made from it.
int rowHeight(const NavigatorRow&) { return qRound(NavigatorRowChrome().height); }

// What a row says beside its title: worktrees explain themselves, the rest show their title.
NavigatorRowChrome chromeFor(const NavigatorRow& row, std::function<void()> onTap) {
  NavigatorRowChrome chrome;
  chrome.id = row.id;
  chrome.height = rowHeight(row);
  chrome.depth = static_cast<int>(row.depth);
  chrome.isSelected = row.isSelected;
  chrome.isMuted = row.isMuted;
  chrome.isFavorite = row.kind == NavigatorRowKind::favoriteItem;
  if (row.kind == NavigatorRowKind::worktree) {
    chrome.hintTitle = row.title;
    chrome.hint = WorktreeHintTexts::hint(row);
    chrome.meta = WorktreeHintTexts::meta(row);
  } else {
    chrome.hint = row.subtitle.value_or(row.title);
  }
  chrome.onTap = std::move(onTap);
  return chrome;
}

// The row's content: its title, elided by the label; outside text, so plain.
QLabel* contentFor(const NavigatorRow& row) {
  QLabel* label = PlainLabel::create(nullptr, DisplayFonts::system(row.kind == NavigatorRowKind::projectHeader ? 12 : 11,
                                                                   row.kind == NavigatorRowKind::projectHeader
                                                                       ? QFont::DemiBold
                                                                       : QFont::Normal));
  label->setText(OutsideText::oneLine(row.title));
  label->setObjectName(QStringLiteral("rowTitle"));
  return label;
}

}  // namespace

WorkspaceNavigatorView::WorkspaceNavigatorView(const NavigatorCockpitParts& cockpit, WorktreeStore* worktrees,
                                               UsageStore* usage, std::function<double()> width,
                                               std::function<void(double)> setWidth, QWidget* parent)
    : QWidget(parent), cockpit_(cockpit), worktrees_(worktrees), usage_(usage), width_(std::move(width)),
      setWidth_(std::move(setWidth)), chooser_(std::make_unique<DialogFolderChooser>()),
      repoRows_(std::make_unique<NavigatorRepoRows>(cockpit, cockpit.stores ? &cockpit.stores->workspaces : nullptr,
                                                    worktrees)) {
  repoRows_->onStateChanged = [this] { markDirty(); };
  menus_ = std::make_unique<NavigatorMenus>(
      NavigatorMenuContext{cockpit, worktrees, this, [this] { refreshWorktrees(); }},
      NavigatorRowMenus::RowTools{repoRows_->commands(), repoRows_->paths(), [this](const QString& id) { repoRows_->beginRename(id); }},
      expandedTeams_);
  menus_->rowMenus().offersTendrel = repoRows_->offersSupervisedLaunch;
  repoRows_->menuFor = [this](const NavigatorRow& row) { return menus_->menuFor(row); };
  repoRows_->onAddWorktree = [this](const QString& projectId) { menus_->addWorktree(projectId); };
  drag_ = NavigatorSidebarDrag::overCockpit(cockpit, worktrees, [this]() -> const QList<NavigatorRow>& { return rows_.repos; },
                                            [this] { return filters(); });
  repoRows_->setDrag(drag_.get());
  teamRows_ = std::make_unique<NavigatorTeamRows>(cockpit, expandedTeams_, this);
  teamRows_->onStateChanged = [this] {
    markDirty();
    if (teams_) teams_->reload();  // a rename, palette or drop target changes no row, only looks
  };
  menus_->dialogs().onCreateTeam = [this](const QString& name) { createTeam(name); };
  setObjectName(QStringLiteral("workspaceNavigator"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Theme::Colors::surface());
  setPalette(palette);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildToolbar());
  column->addWidget(HairlineDivider::make(this, Qt::Horizontal));
  filterBar_ = new NavigatorFilterBar(this);
  filterBar_->setFilters(NavigatorFilters::fromSettings(QSettings()));
  filterBar_->onChange = [this](const NavigatorFilters& filters) {
    QSettings settings;
    filters.toSettings(settings);
    filterBar_->setFilters(filters);
    markDirty();
  };
  column->addWidget(filterBar_);
  column->addWidget(HairlineDivider::make(this, Qt::Horizontal));
  buildPanes(column);
  repoRows_->setPane(repos_);
  usageFooter_ = new NavigatorUsageFooter(cockpit_, usage_, this);
  column->addWidget(usageFooter_);
  widthHandle_ = NavigatorResizeHandles::columnEdge([this] { return ResizeHandle::startWidth(this, width_()); }, [this](double w) { setWidth_(w); widthChanged(); }, minWidth,
                                                    &WorkspaceNavigatorView::maxWidth, ResizeHandle::Grows::downOrRight,
                                                    this);
  widthHandle_->setObjectName(QStringLiteral("navigatorWidthHandle"));

  WorkspaceStore& workspace = cockpit_.stores->workspaces;
  connect(&workspace, &WorkspaceStore::workspacesChanged, this, &WorkspaceNavigatorView::markDirty);
  connect(&workspace, &WorkspaceStore::activeIdChanged, this, &WorkspaceNavigatorView::markDirty);
  connect(&cockpit_.stores->groups, &WorkGroupStore::groupsChanged, this, &WorkspaceNavigatorView::markDirty);
  if (cockpit_.present()) {
    connect(cockpit_.poll.data(), &CockpitPoll::navigatorClockTickChanged, this, &WorkspaceNavigatorView::markDirty);
    favoriteCards_ = new FavoriteCardsKept(*cockpit_.registry, *cockpit_.live, this);
    connect(cockpit_.registry.data(), &CardRegistry::sessionsChanged, this, [this] { repoFolders_.clear(); });
    connect(cockpit_.registry.data(), &CardRegistry::sessionsChanged, this, &WorkspaceNavigatorView::markDirty);
    connect(cockpit_.live.data(), &LiveMatching::liveSessionsChanged, this, &WorkspaceNavigatorView::markDirty);
    connect(cockpit_.titles.data(), &CardTitles::titlesChanged, this, &WorkspaceNavigatorView::markDirty);
  }
  connect(&SessionPrefs::shared(), &SessionPrefs::favoritesChanged, this, &WorkspaceNavigatorView::markDirty);
  connect(&SessionPrefs::shared(), &SessionPrefs::aliasesChanged, this, &WorkspaceNavigatorView::markDirty);
  if (worktrees_) {
    connect(worktrees_, &WorktreeStore::reposChanged, this, [this] {
      repoFolders_.clear();
      repoRows_->reindexPaths();
    });
    connect(worktrees_, &WorktreeStore::reposChanged, this, &WorkspaceNavigatorView::markDirty);
    connect(worktrees_, &WorktreeStore::progressChanged, this, &WorkspaceNavigatorView::markDirty);
  }
  widthChanged();
  reloadNow();
}

WorkspaceNavigatorView::~WorkspaceNavigatorView() = default;

double WorkspaceNavigatorView::maxWidth() {
  const QScreen* screen = AppScreen::current();
  const double available = screen ? screen->availableGeometry().width() : 1440;
  return std::max(0.4 * available, minWidth);
}

double WorkspaceNavigatorView::storedHeight(const QString& key, double defaultValue) {
  const double value = SettingsValues::readDouble(QSettings(), key, defaultValue);
  return std::isfinite(value) ? value : defaultValue;
}

QWidget* WorkspaceNavigatorView::buildToolbar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("navigatorToolbar"));
  bar->setFixedHeight(static_cast<int>(toolbarHeight));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 0, 4, 0);
  row->setSpacing(1);
  row->addWidget(buildWorkspaceChip(bar), 1);
  struct Button {
    const char* icon;
    const char* hint;
    const char* title;
    std::function<void()> run;  // none: its flow comes later, so the button is disabled
  };
  const Button buttons[] = {
      {"folder.badge.plus", "Navigator Add Project Hint", "Navigator Add Project", [this] { addProject(); }},
      {"person.2.badge.plus", "Teams New", "Teams Title", [this] { promptNewTeam(); }},
      {"plus.rectangle.on.rectangle", "Navigator New Session Hint", "Navigator New Session Agent",
       [this] { repoRows_->commands().newSessionOnSelection(); }},
      {"arrow.down.right.and.arrow.up.left", "Navigator Collapse All Hint", "Navigator Collapse All",
       [this] { collapseAll(); }},
      {"arrow.clockwise", "Navigator Refresh Hint", "Navigator Refresh", [this] { refreshWorktrees(); }},
  };
  for (const Button& entry : buttons) {
    auto* button = new NavigatorToolbarButton(QString::fromLatin1(entry.icon), localized(QString::fromLatin1(entry.hint)),
                                              localized(QString::fromLatin1(entry.title)), 24, false, entry.run, bar);
    button->setObjectName(QStringLiteral("tb.") + QString::fromLatin1(entry.icon));
    button->setEnabled(bool(entry.run));
    buttons_.append(button);
    row->addWidget(button);
  }
  toolbar_ = bar;
  return bar;
}

NavigatorToolbarButton* WorkspaceNavigatorView::addToolbarButton(const QString& icon, const QString& hint,
                                                                 const std::optional<QString>& title,
                                                                 std::function<void()> run) {
  auto* button = new NavigatorToolbarButton(icon, hint, title, 24, false, std::move(run), toolbar_);
  button->setObjectName(QStringLiteral("tb.") + icon);
  buttons_.append(button);
  toolbar_->layout()->addWidget(button);
  return button;
}

WorkspaceChip* WorkspaceNavigatorView::buildWorkspaceChip(QWidget* bar) {
  WorkspaceStore& workspace = cockpit_.stores->workspaces;
  workspaceFlows_ = new NavigatorWorkspaceFlows(workspace, [this] { refreshWorktrees(); }, this);
  chip_ = new WorkspaceChip(workspace, bar);
  chip_->onClick = [this] { workspaceFlows_->setShowWorkspacePicker(!workspaceFlows_->showWorkspacePicker()); };
  workspaceSheets_ = new NavigatorWorkspaceSheets(workspace, *workspaceFlows_, this, chip_, [this] { return double(width()); });
  return chip_;
}

NavigatorToolbarButton* WorkspaceNavigatorView::toolbarButton(const QString& icon) const {
  for (NavigatorToolbarButton* button : buttons_)
    if (button->objectName() == QStringLiteral("tb.") + icon) return button;
  return nullptr;
}

void WorkspaceNavigatorView::buildPanes(QVBoxLayout* column) {
  const auto paneContent = [this](const QList<NavigatorRow> NavigatorSidebarRows::*list) {
    return [this, list] {
      std::vector<NavigatorPaneRow> rows;
      rows.reserve(static_cast<size_t>((rows_.*list).size()));
      for (const NavigatorRow& row : rows_.*list) {
        std::optional<NavigatorPaneRow> drawn;
        drawn = list == &NavigatorSidebarRows::repos ? repoRows_->paneRow(row) : teamRows_->paneRow(row);
        if (drawn) {
          rows.push_back(std::move(*drawn));
          continue;
        }
        const QString id = row.id;
        rows.push_back({id,
                        [this, row] {
                          return new NavigatorRowView(chromeFor(row, [this, row] { tap(row); }), contentFor(row), {});
                        },
                        [this, row](QWidget* widget) {
                          auto* view = static_cast<NavigatorRowView*>(widget);
                          if (auto* title = qobject_cast<QLabel*>(view->content())) title->setText(OutsideText::oneLine(row.title));
                          view->setChrome(chromeFor(row, [this, row] { tap(row); }));
                        },
                        rowHeight(row)});
      }
      return rows;
    };
  };
  const auto pane = [this](const char* title, const QString& openKey, auto content, QWidget* actions = nullptr) {
    auto* made = new NavigatorPane(localized(QString::fromLatin1(title)), std::nullopt, QString(), readOpen(openKey),
                                   actions, content, this);
    made->onOpenChanged = [this, openKey](bool open) {
      QSettings().setValue(openKey, open);
      applyPaneLayout();
    };
    return made;
  };
  favorites_ = pane("Navigator Favorites", PaneKey::favoritesOpen, paneContent(&NavigatorSidebarRows::favorites));
  favorites_->setObjectName(QStringLiteral("favoritesPane"));
  favoritesHandle_ = NavigatorResizeHandles::paneBand(
      [] { return storedHeight(PaneKey::favoritesHeight, 116); },
      [this](double h) { QSettings().setValue(PaneKey::favoritesHeight, h); applyPaneLayout(); }, 320,
      ResizeHandle::Grows::downOrRight, this);
  favoritesDivider_ = HairlineDivider::make(this, Qt::Horizontal);
  repos_ = pane("Navigator Repos", PaneKey::reposOpen, paneContent(&NavigatorSidebarRows::repos));
  repos_->setObjectName(QStringLiteral("reposPane"));
  teamsSpacer_ = new QWidget(this);
  teamsSpacer_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  teamsHandle_ = NavigatorResizeHandles::paneBand(
      [] { return storedHeight(PaneKey::teamsHeight, 172); },
      [this](double h) { QSettings().setValue(PaneKey::teamsHeight, h); applyPaneLayout(); }, 380,
      ResizeHandle::Grows::upOrLeft, this);
  teamsDivider_ = HairlineDivider::make(this, Qt::Horizontal);
  auto* addTeam = new NavigatorToolbarButton(QStringLiteral("plus"), localized(QStringLiteral("Teams New")),
                                             localized(QStringLiteral("Teams New")), 18, false,
                                             [this] { promptNewTeam(); }, this);
  addTeam->setObjectName(QStringLiteral("teamsAdd"));
  teams_ = pane("Teams Title", PaneKey::teamsOpen, paneContent(&NavigatorSidebarRows::teams), addTeam);
  teams_->setObjectName(QStringLiteral("teamsPane"));
  for (QWidget* part : std::initializer_list<QWidget*>{favorites_, favoritesHandle_, favoritesDivider_, repos_,
                                                       teamsSpacer_, teamsHandle_, teamsDivider_, teams_})
    column->addWidget(part);
}

void WorkspaceNavigatorView::applyPaneLayout() {
  const bool hasFavorites = !rows_.favorites.isEmpty();
  const bool favoritesOpen = favorites_->isOpen();
  favorites_->setVisible(hasFavorites);
  favorites_->setFixedHeight(
      static_cast<int>(std::lround(favoritesOpen ? storedHeight(PaneKey::favoritesHeight, 116) : closedPaneHeight)));
  favoritesHandle_->setVisible(hasFavorites && favoritesOpen);
  favoritesDivider_->setVisible(hasFavorites && !favoritesOpen);
  const bool reposOpen = repos_->isOpen();
  repos_->setMinimumHeight(0);
  repos_->setMaximumHeight(reposOpen ? QWIDGETSIZE_MAX : static_cast<int>(closedPaneHeight));
  repos_->setSizePolicy(QSizePolicy::Preferred, reposOpen ? QSizePolicy::Expanding : QSizePolicy::Fixed);
  teamsSpacer_->setVisible(!reposOpen);
  const bool teamsOpen = teams_->isOpen();
  teamsHandle_->setVisible(teamsOpen);
  teamsDivider_->setVisible(!teamsOpen);
  teams_->setFixedHeight(
      static_cast<int>(std::lround(teamsOpen ? storedHeight(PaneKey::teamsHeight, 172) : closedPaneHeight)));
}

NavigatorFilters WorkspaceNavigatorView::filters() const { return filterBar_->filters(); }

void WorkspaceNavigatorView::setFolderChooser(std::unique_ptr<NavigatorFolderChooser> chooser) {
  chooser_ = std::move(chooser);
}

// Behind the window's pending paint: a click's chosen centre page is drawn before the rows follow.
void WorkspaceNavigatorView::markDirty() {
  if (dirty_) return;
  dirty_ = true;
  PostedCall::post(this, [this] { if (dirty_) reloadNow(); }, Qt::LowEventPriority);
}

void WorkspaceNavigatorView::reloadNow() {
  dirty_ = false;
  if (!cockpit_.present() || !worktrees_) return;
  NavigatorSidebarRows rows = NavigatorSidebarRows::build(*cockpit_.registry, *cockpit_.live, cockpit_.stores->workspaces, *worktrees_,
                                                          cockpit_.stores->groups, filters(), expandedTeams_,
                                                          favoriteCards_ ? &favoriteCards_->cards() : nullptr, &repoFolders_);
  const bool looksChanged = repoRows_->update(rows.repos);
  // A tick that changes no row and no look touches no widget.
  if (reloads_ > 0 && rows == rows_ && !looksChanged) return;
  const bool favoritesChanged = reloads_ == 0 || rows.favorites != rows_.favorites;
  const bool reposChanged = reloads_ == 0 || looksChanged || rows.repos != rows_.repos;
  const bool teamsChanged = reloads_ == 0 || rows.teams != rows_.teams;
  rows_ = std::move(rows);
  ++reloads_;
  if (favoritesChanged) favorites_->reload();
  if (reposChanged) {
    repos_->reload();
    logWorktreeRows();
  }
  if (teamsChanged) teams_->reload();
  applyPaneLayout();
  if ((favoritesChanged || teamsChanged) && isVisible()) logPanesLater();
}

// Once the panes have laid out the rows just made.
void WorkspaceNavigatorView::logPanesLater() {
  QTimer::singleShot(0, this, [this] {
    NavigatorPanesLog::logPanes(*favorites_, rows_.favorites, *teams_, rows_.teams,
                                findChild<QWidget*>(QStringLiteral("teamsAdd")),
                                toolbarButton(QStringLiteral("person.2.badge.plus")));
  });
}

void WorkspaceNavigatorView::logWorktreeRows() const {
  if (!isVisible()) return;
  QList<QPair<QString, QString>> fields;
  int cards = 0;
  int measuring = 0;
  for (const NavigatorRow& row : rows_.repos) {
    if (row.kind == NavigatorRowKind::worktree && row.integration == WorktreeIntegrationState::measuring()) ++measuring;
    const QWidget* widget = repos_->row(row.id);
    if (!widget || !widget->isVisible()) continue;
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    const QString rect = QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(widget->width()).arg(widget->height());
    // A card's row by its index, its title (outside text) only as a value.
    if (row.kind == NavigatorRowKind::sessionChild || row.kind == NavigatorRowKind::workdirChild) {
      const QString key = QStringLiteral("card%1").arg(cards++);
      fields.append({key, rect});
      fields.append({key + QStringLiteral("-title"), row.title});
      const CockpitSession* card = row.sessionId && cockpit_.registry ? cockpit_.registry->card(*row.sessionId) : nullptr;
      if (card && card->isDeferred()) fields.append({key + QStringLiteral("-asleep"), QStringLiteral("1")});
      continue;
    }
    const bool project = row.kind == NavigatorRowKind::projectHeader;
    if (row.kind != NavigatorRowKind::worktree && !project) continue;
    fields.append({project ? QStringLiteral("project:") + row.title : row.title, rect});
    if (!project) fields.append({row.title + QStringLiteral("-changed"), QString::number(row.dirtyCount.value_or(0))});
  }
  const QPoint chip = chip_->mapToGlobal(chip_->rect().center());
  fields.append({QStringLiteral("ws-chip"), QStringLiteral("%1,%2").arg(chip.x()).arg(chip.y())});
  fields.append({QStringLiteral("ws-chip-title"), chip_->title()});
  fields.append({QStringLiteral("measuring"), QString::number(measuring)});
  DebugLog::event(QStringLiteral("navigator_rows"), fields);
}

void WorkspaceNavigatorView::tap(const NavigatorRow& row) {
  switch (row.kind) {
    case NavigatorRowKind::projectHeader:
    case NavigatorRowKind::worktree:
      break;
    case NavigatorRowKind::sessionChild:
    case NavigatorRowKind::workdirChild:
    case NavigatorRowKind::terminalChild:
      if (cockpit_.present() && row.sessionId) {
        cockpit_.restore->wakeIfNeeded(*row.sessionId);
        cockpit_.layout->setFocused(*row.sessionId);
      }
      break;
    case NavigatorRowKind::team:
    case NavigatorRowKind::favoriteItem:
    case NavigatorRowKind::mergedSectionHeader:
    case NavigatorRowKind::teamMember:
      break;
  }
}

void WorkspaceNavigatorView::promptNewTeam() { menus_->dialogs().openNewTeamSheet(); }

void WorkspaceNavigatorView::createTeam(const QString& name) {
  if (!teamRows_->actions().createTeam(name)) return;
  teams_->setOpen(true);
  QSettings().setValue(PaneKey::teamsOpen, true);
  applyPaneLayout();
}

void WorkspaceNavigatorView::addProject() {
  QPointer<WorkspaceNavigatorView> self(this);
  chooser_->choose(this, localized(QStringLiteral("Navigator Add Project")), [self](std::optional<QString> folder) {
    if (!self || !folder || folder->isEmpty()) return;
    if (self->cockpit_.stores->workspaces.addProject(*folder)) return self->refreshWorktrees();
    if (const std::optional<QString> reason = FolderAccess::problem(*folder))
      FolderAccess::announceDenied(*folder, *reason);
    else
      Toaster::shared().show(localized(QStringLiteral("Navigator Add Project Failed")), Toaster::Style::error);
  });
}

void WorkspaceNavigatorView::collapseAll() {
  expandedTeams_.clear();
  WorkspaceStore& workspace = cockpit_.stores->workspaces;
  if (const std::optional<AppWorkspace> active = workspace.active())
    for (const WorkspaceProject& project : active->projects)
      if (!active->collapsedProjectIds.contains(project.id)) workspace.toggleProjectCollapsed(project.id);
  markDirty();
}

void WorkspaceNavigatorView::refreshWorktrees() {
  if (worktrees_) worktrees_->refresh(cockpit_.stores->workspaces.discoverySeeds(), true);
}

int WorkspaceNavigatorView::rowsMade() const {
  return favorites_->rowsMade() + repos_->rowsMade() + teams_->rowsMade();
}

int WorkspaceNavigatorView::wantedWidth() const { return std::max(1, static_cast<int>(std::lround(width_()))); }

void WorkspaceNavigatorView::widthChanged() { Q_EMIT wantedWidthChanged(); }

void WorkspaceNavigatorView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A stored width wider than the screen allows comes down to the limit; a narrow one stays.
  const double limit = maxWidth();
  if (width_() > limit) {
    setWidth_(limit);
    widthChanged();
  }
  logPanesLater();
}

void WorkspaceNavigatorView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  NavigatorHintCenter::shared().hideNow();
}

void WorkspaceNavigatorView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  widthHandle_->setGeometry(width() - widthHandle_->thickness(), 0, widthHandle_->thickness(), height());
  widthHandle_->raise();
}
