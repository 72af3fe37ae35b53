// Every tooltip that shows text from outside the app, fed the markup an agent, a transcript, a
// folder or an endpoint could write: the user reads the characters as written, and the tooltip
// loads no file an <img> names.

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QSettings>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "browser/view/session_card_painter.h"
#include "browser/view/session_card_view.h"
#include "catalog/favorite_info.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_reopen.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/live_matching.h"
#include "decisions/view/option_row.h"
#include "decisions/view/permission_card.h"
#include "fleet/view/fleet_row_view.h"
#include "fleet/view/race_row_view.h"
#include "groups/conflict_state.h"
#include "teams/view/group_sidebar.h"
#include "teams/view/teams_line_painter.h"
#include "teams/view/teams_list_view.h"
#include "usage/view/dashboard/usage_model_row.h"
#include "support/card_fixture.h"
#include "support/shown_tooltip.h"
#include "support/test_env.h"
#include "support/view_stores.h"

namespace {

class OutsideTextTooltipsTest : public CardFixture {
 protected:
  void TearDown() override {
    QToolTip::hideText();
    sidebar_.reset();
    store_.reset();
    CardFixture::TearDown();
  }

  // The tooltip QToolTip shows for a help event at `point` of `widget`.
  static QString hoverTooltip(QWidget& widget, const QPoint& point) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, point, widget.mapToGlobal(point));
    QApplication::sendEvent(&widget, &help);
    return QToolTip::text();
  }

  // The "Always allow" row of a Write request for a file the model named.
  static QString keptRule(const QString& outside) {
    PermissionCard card;
    PermissionCard::State state;
    state.decision.id = QUuid::createUuid();
    state.decision.toolName = QStringLiteral("Write");
    state.decision.summary = QStringLiteral("/tmp/") + outside + QStringLiteral(".txt");
    state.decision.cwd = QStringLiteral("/tmp");
    state.decision.standingPermissionRule = QStringLiteral("Write(/tmp/") + outside + QStringLiteral(".txt)");
    state.decision.receivedAt = QDateTime::currentDateTimeUtc();
    card.setState(state);
    for (const OptionRow* row : card.rows())
      if (!row->toolTip().isEmpty()) return row->toolTip();
    return {};
  }

  static QString fleetRow(const QString& outside) {
    FleetRow row;
    row.cardId = QUuid::createUuid();
    row.name = outside;
    return FleetRowView(row, false).toolTip();
  }

  static QString raceRow(const QString& outside) {
    RaceStanding standing;
    standing.row.cardId = QUuid::createUuid();
    standing.row.name = outside;
    standing.tokens = 1200;
    return RaceRowView(standing, false, QDateTime::currentDateTime()).toolTip();
  }

  // A model the endpoint named, with a turn that had no price.
  static QString unpricedModel(const QString& outside) {
    UsageModelRow row;
    row.setModel(UsageSlice{outside, 10, 0, 1, true});
    return row.cost()->toolTip();
  }

  // A session card whose folder holds a file that another card changes too.
  static QString conflictingFile(const QString& outside) {
    LiveSession live;
    live.sessionId = QStringLiteral("l-1");
    live.cwd = testenv::home();
    live.name = QStringLiteral("agent");
    live.messagingSocketPath = testenv::home() + QStringLiteral("/l-1.sock");
    SessionCard card{QStringLiteral("l-1"), live};
    card.reachable = true;
    SessionCardView view({});
    view.resize(300, SessionCardView::kHeight);
    view.setCard(card);
    FileConflict conflict;
    conflict.path = testenv::home() + QStringLiteral("/") + outside;
    view.setConflicts({conflict});
    return hoverTooltip(view, SessionCardPainter::conflictRect(view.rect(), card, true).center());
  }

  // A favourite of the Teams sidebar kept in a folder of that name, hovered on its row.
  QString favoriteFolder(const QString& outside) {
    sidebar_.reset();
    store_ = std::make_unique<CockpitStore>(stores());
    viewStores_ = std::make_unique<TestViewStores>();
    viewStores_->prefs.setFavorite(true, QStringLiteral("s-fav"),
                                   FavoriteInfo{QStringLiteral("s-fav"), QStringLiteral("Fav"), QStringLiteral("/tmp/") + outside,
                                                QDateTime::currentDateTimeUtc(), std::nullopt});
    QSettings().setValue(TeamsListView::kFavoritesOpenKey, true);
    TeamsSidebarParts parts{.registry = &store_->registry(), .live = &store_->live(), .layout = &store_->layout(),
                            .names = &store_->names(), .reopen = &store_->reopen(), .groups = &store_->userStores().groups,
                            .vaults = &store_->userStores().vaults, .prefs = &viewStores_->prefs,
                            .filter = [] { return GroupFilter::all(); }, .setFilter = [](const GroupFilter&) {}};
    sidebar_ = std::make_unique<GroupSidebar>(parts, [] {});
    sidebar_->resize(240, 400);
    TeamsListView& list = *sidebar_->list();
    list.reloadNow();
    const int index = list.lineIndex(QStringLiteral("fav:s-fav"));
    if (index < 0) return {};
    const TeamsLine& line = list.lines().at(index);
    const QRect rect = list.lineRect(index);
    for (int x = rect.left(); x < rect.right(); ++x) {
      const QPoint point(x, rect.center().y());
      if (TeamsLinePainter::partAt(line, rect, point) == TeamsLinePainter::Part::body) return hoverTooltip(list, point);
    }
    return {};
  }

  std::unique_ptr<TestViewStores> viewStores_;
  std::unique_ptr<CockpitStore> store_;
  std::unique_ptr<GroupSidebar> sidebar_;
};

TEST_F(OutsideTextTooltipsTest, EachShowsTheCharactersAsWrittenAndLoadsNothing) {
  struct Site {
    const char* what;
    std::function<QString(const QString&)> tooltip;
  };
  const Site sites[] = {
      {"the rule an always allow keeps", keptRule},
      {"a fleet card's name", fleetRow},
      {"a race card's name", raceRow},
      {"a model without a price", unpricedModel},
      {"a session card's conflicting file", conflictingFile},
      {"a Teams favourite's folder", [this](const QString& outside) { return favoriteFolder(outside); }},
  };
  const QString outsideTexts[] = {QStringLiteral("<img src=&#47;dev&#47;null>"), QStringLiteral("<b>x</b>"),
                                  QStringLiteral("Tom & Jerry")};
  for (const Site& site : sites) {
    for (const QString& outside : outsideTexts) {
      SCOPED_TRACE(std::string(site.what) + ": " + outside.toStdString());
      const QString tooltip = site.tooltip(outside);
      ASSERT_FALSE(tooltip.isEmpty());
      const ShownTooltip shown = shownTooltip(tooltip);
      EXPECT_TRUE(shown.text.contains(outside)) << shown.text.toStdString();
      EXPECT_TRUE(shown.loaded.isEmpty()) << shown.loaded.join(u' ').toStdString();
    }
  }
}

}  // namespace
