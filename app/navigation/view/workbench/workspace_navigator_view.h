// The workbench's left column: a 34-point toolbar (the workspace chip, then add project, new team,
// new session, collapse all, refresh), the filter bar, then the favourites, repositories and teams panes with their
// height handles, and the width handle on the trailing edge. Store changes and clock ticks only
// mark the rows stale; one reload per turn of the event loop recomputes them and the repository
// rows' looks and hands the panes what changed, so row widgets (their hover, hints, bars and an
// open rename field) are kept. Project, worktree and session rows are reordered by dragging
// their grips (NavigatorSidebarDrag).
#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "navigation/model/navigator_filters.h"
#include "navigation/model/navigator_sidebar_rows.h"
#include "navigation/model/resolved_paths.h"
#include "navigation/navigator_cockpit_parts.h"

class FavoriteCardsKept;
class NavigatorFilterBar;
class NavigatorFolderChooser;
class NavigatorMenus;
class NavigatorPane;
class NavigatorRepoRows;
class NavigatorTeamRows;
class NavigatorSidebarDrag;
class NavigatorWorkspaceFlows;
class NavigatorWorkspaceSheets;
class WorkspaceChip;
class NavigatorToolbarButton;
class NavigatorUsageFooter;
class QFrame;
class QVBoxLayout;
class ResizeHandle;
class UsageStore;
class WorktreeStore;

class WorkspaceNavigatorView : public QWidget {
  Q_OBJECT
 public:
  static constexpr double minWidth = 220;
  static constexpr double toolbarHeight = 34;
  static constexpr double closedPaneHeight = 28;
  struct PaneKeys {
    static inline const QString favoritesOpen = QStringLiteral("navigator.favoritesOpen");
    static inline const QString reposOpen = QStringLiteral("navigator.reposOpen");
    static inline const QString teamsOpen = QStringLiteral("navigator.teamsOpen");
    static inline const QString favoritesHeight = QStringLiteral("navigator.favoritesHeight");
    static inline const QString teamsHeight = QStringLiteral("navigator.teamsHeight");
  };

  WorkspaceNavigatorView(const NavigatorCockpitParts& cockpit, WorktreeStore* worktrees, UsageStore* usage,
                         std::function<double()> width, std::function<void(double)> setWidth,
                         QWidget* parent = nullptr);
  ~WorkspaceNavigatorView() override;

  // The widest the column may be: max(0.4 × the overlay screen's visible width, 220), 1440 wide
  // without a screen.
  static double maxWidth();
  // A stored pane height: not a finite number reads as the default.
  static double storedHeight(const QString& key, double defaultValue);

  void setFolderChooser(std::unique_ptr<NavigatorFolderChooser> chooser);
  void addProject();
  // The new-team sheet, proposing a name no team has; its Return creates the team and opens the pane.
  void promptNewTeam();
  void collapseAll();
  void refreshWorktrees();
  // The stored width in whole points; the shell shows the column at it when the window has room.
  int wantedWidth() const;
  // Tells the shell the stored width changed.
  void widthChanged();
  // Recomputes the rows now instead of at the next turn of the event loop.
  void reloadNow();

  const NavigatorSidebarRows& rows() const { return rows_; }
  const QSet<QString>& expandedTeams() const { return expandedTeams_; }
  NavigatorFilters filters() const;
  NavigatorPane* favoritesPane() const { return favorites_; }
  NavigatorPane* reposPane() const { return repos_; }
  NavigatorPane* teamsPane() const { return teams_; }
  ResizeHandle* favoritesHandle() const { return favoritesHandle_; }
  ResizeHandle* teamsHandle() const { return teamsHandle_; }
  ResizeHandle* widthHandle() const { return widthHandle_; }
  NavigatorFilterBar* filterBar() const { return filterBar_; }
  NavigatorUsageFooter* usageFooter() const { return usageFooter_; }
  NavigatorToolbarButton* toolbarButton(const QString& icon) const;
  // A button added at the toolbar's end (after the refresh button) by the view that owns its flow.
  NavigatorToolbarButton* addToolbarButton(const QString& icon, const QString& hint, const std::optional<QString>& title,
                                           std::function<void()> run);
  // The repositories pane's project, worktree and session rows: their looks, rename and commands.
  NavigatorRepoRows& repoRows() const { return *repoRows_; }
  // The rows' menus, the flows behind them and the sheets and dialogs they open.
  NavigatorMenus& menus() const { return *menus_; }
  // The favourite, team and member rows: their looks, rename, palette and what they start.
  NavigatorTeamRows& teamRows() const { return *teamRows_; }
  // Row widgets made by the three panes since the sidebar was created.
  int rowsMade() const;
  int reloads() const { return reloads_; }
  // The workspace chip, the flows of its picker and what they present; the drag over the rows.
  WorkspaceChip* workspaceChip() const { return chip_; }
  NavigatorWorkspaceFlows& workspaceFlows() const { return *workspaceFlows_; }
  NavigatorWorkspaceSheets& workspaceSheets() const { return *workspaceSheets_; }
  NavigatorSidebarDrag& drag() const { return *drag_; }

 Q_SIGNALS:
  void wantedWidthChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildToolbar();
  WorkspaceChip* buildWorkspaceChip(QWidget* bar);
  void buildPanes(QVBoxLayout* column);
  void markDirty();
  void applyPaneLayout();
  // The "navigator_rows" event: where each shown worktree row lies on the screen, by its name (and
  // the count of changed files it shows, by its name and "-changed"), and
  // each project header, by "project:" and its name, and each card's row, by "card" and its index
  // (its title in "card<N>-title", and "card<N>-asleep" while the card sleeps); where the workspace
  // chip is and what it reads; and how many of the worktree rows are still being measured
  // ("measuring"), whose places may yet change.
  void logWorktreeRows() const;
  void logPanesLater();
  void tap(const NavigatorRow& row);
  void createTeam(const QString& name);

  NavigatorCockpitParts cockpit_;
  QPointer<WorktreeStore> worktrees_;
  QPointer<UsageStore> usage_;
  NavigatorUsageFooter* usageFooter_ = nullptr;
  std::function<double()> width_;
  std::function<void(double)> setWidth_;
  std::unique_ptr<NavigatorFolderChooser> chooser_;
  std::unique_ptr<NavigatorRepoRows> repoRows_;
  std::unique_ptr<NavigatorMenus> menus_;  // after the rows, which it refers to
  std::unique_ptr<NavigatorTeamRows> teamRows_;
  std::unique_ptr<NavigatorSidebarDrag> drag_;  // after the rows, so it goes first
  NavigatorWorkspaceFlows* workspaceFlows_ = nullptr;
  NavigatorWorkspaceSheets* workspaceSheets_ = nullptr;
  WorkspaceChip* chip_ = nullptr;
  NavigatorSidebarRows rows_;
  QSet<QString> expandedTeams_;
  // The cards indexed for the favourites, kept until the cards, their pairing or the favourites
  // change (a tick that changes nothing indexes no card and resolves no folder).
  FavoriteCardsKept* favoriteCards_ = nullptr;
  // The cards' and worktrees' folders as resolved, kept until the card list or the worktree listing
  // changes: a selection or a tick resolves no folder it resolved before (each is a walk of the
  // file system). A card that moves to another folder is resolved under its new text.
  ResolvedPaths repoFolders_;
  bool dirty_ = false;
  int reloads_ = 0;
  QList<NavigatorToolbarButton*> buttons_;
  QWidget* toolbar_ = nullptr;
  NavigatorFilterBar* filterBar_ = nullptr;
  NavigatorPane* favorites_ = nullptr;
  ResizeHandle* favoritesHandle_ = nullptr;
  QFrame* favoritesDivider_ = nullptr;
  NavigatorPane* repos_ = nullptr;
  QWidget* teamsSpacer_ = nullptr;
  ResizeHandle* teamsHandle_ = nullptr;
  QFrame* teamsDivider_ = nullptr;
  NavigatorPane* teams_ = nullptr;
  ResizeHandle* widthHandle_ = nullptr;
};
