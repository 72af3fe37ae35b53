// The cards of one cockpit store: the header row, the card-selection banner, the team-filter
// banner (standalone), then the focused card alone at full size, the grid of the visible cards,
// or a two-line hint when there is nothing to show, under the veil of the modifier scroll while
// the store raises it. Standalone, the Teams sidebar stands before them and filters the cards by
// work group; a worktree filter hides the sidebar and keeps
// them to one folder. It tells the store which cards it shows (`visibleOrder`) and keeps the store
// ticking fast while it is shown.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

#include "cockpit/view/cockpit_view_stores.h"
#include "groups/group_filter.h"
#include "live/live_session.h"

class CockpitBanner;
class CockpitBroadcastBar;
class ExternalSessionsBar;
class CockpitCardGrid;
class CockpitCardPool;
class CockpitHeader;
class CockpitOptionScrollOverlay;
class CockpitSession;
class CockpitStore;
class GroupSidebar;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class WorkGroupStore;

class CockpitView : public QWidget {
  Q_OBJECT
 public:
  enum class Content { empty, deferredOnly, focused, grid };

  // `stores` outlive the view: the Teams sidebar reads the prefs, the outside sessions' bar the
  // conflicts.
  CockpitView(CockpitStore* store, CockpitViewStores stores, std::optional<QString> worktreePathFilter = {},
              bool shellChrome = false, QWidget* parent = nullptr);

  // Awake top-level cards in store order, kept to the worktree folder when one is given (the
  // same place after resolving links; a subfolder is another place).
  static QList<CockpitSession*> visibleSessions(const CockpitStore& store, const std::optional<QString>& worktreePath);
  // Of `cards`, those the work-group filter lets through: `ungrouped` keeps a card with no live
  // session matched yet or whose session is in no group; `group` keeps a card whose matched
  // session is in that group, and everything when no group has that id.
  static QList<CockpitSession*> filteredByGroup(const QList<CockpitSession*>& cards,
                                                const QHash<QUuid, LiveSession>& resolved, const GroupFilter& filter,
                                                const WorkGroupStore& groups);
  // The filter banner's symbol and text; none when nothing is filtered (or the group is gone).
  struct FilterBannerContent {
    QString symbol;
    QString text;
  };
  static std::optional<FilterBannerContent> filterBannerContent(const GroupFilter& filter, int visibleCount,
                                                                const WorkGroupStore& groups);
  // The card with this id, child terminals and sleeping cards included.
  static CockpitSession* cardWithId(const CockpitStore& store, const QUuid& id);
  // What the content area shows for these facts.
  static Content contentFor(const CockpitStore& store, const QList<CockpitSession*>& visible);

  // The cards shown, in store order (all filters applied).
  const QList<CockpitSession*>& shownSessions() const { return visible_; }
  // Which work group's cards the standalone view shows; the Teams sidebar sets it, the banner's
  // button clears it. Every new view starts at `all`; embedded views ignore it.
  const GroupFilter& groupFilter() const { return groupFilter_; }
  void setGroupFilter(const GroupFilter& filter);

  Content content() const { return content_; }
  CockpitHeader* header() const { return header_; }
  CockpitCardGrid* grid() const { return grid_; }
  CockpitCardPool* pool() const { return pool_; }
  // Keeps the cards to this worktree folder (none: every awake card).
  void setWorktreePathFilter(const std::optional<QString>& path);
  // Embedded in the workbench (the worktree's start buttons, no Teams sidebar, no team filter) or
  // standalone; the header follows at once and the sidebar is made the first time it is needed.
  void setShellChrome(bool shellChrome);
  bool shellChrome() const { return shellChrome_; }
  // Run after a team was made from the selection bar (the sidebar is opened first).
  std::function<void()> onTeamCreated;
  const std::optional<QString>& worktreePathFilter() const { return worktreePath_; }
  QString hintTitle() const;
  QWidget* fullView() const { return full_; }
  CockpitBanner* selectionBanner() const { return selectionBanner_; }
  CockpitBroadcastBar* broadcastBar() const { return broadcastBar_; }
  // The bar of agent sessions running outside the cockpit, under the cards.
  ExternalSessionsBar* othersBar() const { return others_; }
  static inline const QString kShowOthersKey = QStringLiteral("cockpit.showOthers");
  // The Teams sidebar preference, "cockpit.groupSidebarOpen" (on unless turned off).
  static inline const QString kGroupSidebarOpenKey = QStringLiteral("cockpit.groupSidebarOpen");
  bool showGroups() const { return showGroups_; }
  void setShowGroups(bool shown);
  CockpitBanner* filterBanner() const { return filterBanner_; }
  // The Teams sidebar (standalone only), shown while `showGroups()` and no worktree filter is set.
  GroupSidebar* teamsSidebar() const { return teams_; }
  CockpitOptionScrollOverlay* optionScrollOverlay() const { return optionScroll_; }
  // The cards' minimum beside the Teams sidebar at its narrowest: the sidebar gives way before the
  // columns around the cockpit do.
  QSize minimumSizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void watchCards();
  void cardChanged(const QString& property);
  void refresh();
  void refreshFilterBanner();
  void showFocused(CockpitSession* session);
  void buildTeamsSidebar(CockpitStore& store);
  void placeTeamsSidebar();
  // Tells the sidebar how wide it may be beside the cards' minimum.
  void fitTeamsSidebar();

  QPointer<CockpitStore> store_;
  CockpitViewStores stores_;
  std::optional<QString> worktreePath_;
  bool shellChrome_;
  CockpitCardPool* pool_;
  CockpitHeader* header_ = nullptr;
  CockpitBanner* selectionBanner_ = nullptr;
  CockpitBroadcastBar* broadcastBar_ = nullptr;
  ExternalSessionsBar* others_ = nullptr;
  bool showGroups_ = true;
  CockpitBanner* filterBanner_ = nullptr;
  GroupSidebar* teams_ = nullptr;
  QWidget* teamsDivider_ = nullptr;
  CockpitOptionScrollOverlay* optionScroll_ = nullptr;
  GroupFilter groupFilter_ = GroupFilter::all();
  QList<CockpitSession*> visible_;
  QStackedWidget* pages_ = nullptr;
  QLabel* hintTitle_ = nullptr;
  QLabel* hintText_ = nullptr;
  CockpitCardGrid* grid_ = nullptr;
  QWidget* full_ = nullptr;
  Content content_ = Content::empty;
};
