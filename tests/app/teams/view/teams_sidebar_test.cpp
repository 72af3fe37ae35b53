#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "app/cockpit/store_fixture.h"  // CockpitStoreProbe
#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_reopen.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/live_matching.h"
#include "teams/sidebar_width.h"
#include "teams/view/group_name_sheet.h"
#include "teams/view/group_palette_popup.h"
#include "teams/view/group_sidebar.h"
#include "teams/view/teams_line_menu.h"
#include "teams/view/teams_list_view.h"
#include "groups/group_palette.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/icon_button.h"
#include "support/card_fixture.h"
#include "support/test_env.h"
#include "support/toast_watch.h"
#include "support/view_stores.h"

namespace {

// A real cockpit store in a temporary HOME with two agent cards paired by hand (not started), a
// team "alpha" remembering two members, and the sidebar over them and session prefs of the test's own.
class TeamsSidebarTest : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    QSettings().clear();
    store_ = std::make_unique<CockpitStore>(stores());
    for (const char* name : {"two", "one"}) {
      CockpitSession::Creation creation;
      creation.cwd = folder_;
      creation.name = QString::fromLatin1(name);
      CockpitStoreProbe::prepend(*store_, new CockpitSession(creation, &store_->registry()));
    }
    one_ = store_->registry().sessions().at(0);
    two_ = store_->registry().sessions().at(1);
    resolved_ = {{one_->id(), session("s-one", "one")}, {two_->id(), session("s-two", "two")}};
    CockpitStoreProbe::setResolved(*store_, resolved_);
    CockpitStoreProbe::setLiveSessions(*store_, resolved_.values());
    alpha_ = store_->userStores().groups.create(QStringLiteral("alpha"), {session("s-old", "old"), session("s-gone", "gone")}).id;
  }
  // The teams and settings are files of the process's HOME, which the next test reads again: it
  // must find none of this test's.
  void TearDown() override {
    sidebar_.reset();
    store_.reset();
    QDir(WorkGroupStore::defaultRoot()).removeRecursively();
    QSettings().clear();
    CardFixture::TearDown();
  }
  LiveSession session(const char* id, const char* name) const {
    LiveSession live;
    live.sessionId = QString::fromLatin1(id);
    live.cwd = folder_;
    live.name = QString::fromLatin1(name);
    return live;
  }
  GroupSidebar& sidebar() {
    TeamsSidebarParts parts{.registry = &store_->registry(), .live = &store_->live(), .layout = &store_->layout(),
                            .names = &store_->names(), .reopen = &store_->reopen(), .groups = &store_->userStores().groups,
                            .vaults = &store_->userStores().vaults, .prefs = &viewStores_.prefs,
                            .filter = [this] { return filter_; },
                            .setFilter = [this](const GroupFilter& f) { filter_ = f; }};
    sidebar_ = std::make_unique<GroupSidebar>(parts, [this] { ++collapses_; });
    sidebar_->list()->reloadNow();
    return *sidebar_;
  }
  TeamsListView& list() { return *sidebar_->list(); }
  QStringList texts() {
    QStringList shown;
    for (const TeamsLine& line : list().lines()) shown.append(line.text);
    return shown;
  }
  static QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
  FavoriteInfo favorite(const char* id, const char* name) const {
    return FavoriteInfo{QString::fromLatin1(id), QString::fromLatin1(name), folder_, QDateTime::currentDateTimeUtc(),
                        std::nullopt};
  }

  TestViewStores viewStores_;
  std::unique_ptr<CockpitStore> store_;
  std::unique_ptr<GroupSidebar> sidebar_;
  CockpitSession* one_ = nullptr;
  CockpitSession* two_ = nullptr;
  QHash<QUuid, LiveSession> resolved_;
  QString alpha_;
  GroupFilter filter_ = GroupFilter::all();
  int collapses_ = 0;
};

TEST_F(TeamsSidebarTest, LinesFromFavouritesToUngrouped) {
  viewStores_.prefs.setFavorite(true, QStringLiteral("s-fav"), favorite("s-fav", "Fav"));
  sidebar();
  EXPECT_EQ(texts(), (QStringList{"Favorites (1)", "All (2)", "alpha", "gone", "old", "Ungrouped (2)", "one", "two"}));
  const TeamsLine& header = list().lines().at(list().lineIndex("group:" + alpha_));
  EXPECT_EQ(header.count, 2);
  EXPECT_EQ(header.colorHex, QStringLiteral("D9A441"));
  EXPECT_EQ(list().lines().at(list().lineIndex("member:" + alpha_ + ":s-old")).estado, EstadoDaSessao::closed);

  list().activate(0, TeamsLinePainter::Part::body);  // unfold the favourites; kept across restarts
  EXPECT_TRUE(QSettings().value(TeamsListView::kFavoritesOpenKey).toBool());
  sidebar();
  EXPECT_EQ(texts().mid(0, 3), (QStringList{"Favorites (1)", "Fav", "All (2)"}));
}

// A card put to sleep is not running: its row shows it asleep, not the green dot of a live idle
// session, in the ungrouped block and as a team's member; the card beside it stays idle.
TEST_F(TeamsSidebarTest, ASleepingCardsRowShowsItAsleep) {
  one_->setDeferred(true);
  sidebar();
  const auto estadoOf = [&](const QString& key) { return list().lines().at(list().lineIndex(key)).estado; };
  const QString oneKey = "card:" + one_->id().toString(QUuid::WithoutBraces);
  EXPECT_EQ(estadoOf(oneKey), EstadoDaSessao::asleep);
  EXPECT_EQ(estadoOf("card:" + two_->id().toString(QUuid::WithoutBraces)), EstadoDaSessao::idle);

  ASSERT_TRUE(list().dropTexts({QStringLiteral("move:") + idText(one_->id())}, alpha_));
  list().reloadNow();
  EXPECT_EQ(estadoOf("member:" + alpha_ + ":s-one"), EstadoDaSessao::asleep);
  one_->setDeferred(false);
  list().reloadNow();
  EXPECT_NE(estadoOf("member:" + alpha_ + ":s-one"), EstadoDaSessao::asleep);
}

// The lines read the session prefs handed in and follow their changes; what the app's shared
// prefs hold is not this sidebar's.
TEST_F(TeamsSidebarTest, TheLinesFollowTheHandedInPrefsNotTheSharedOnes) {
  SessionPrefs& shared = SessionPrefs::shared();
  shared.setFavorite(true, QStringLiteral("s-shared"), favorite("s-shared", "Shared"));
  shared.setAlias(QStringLiteral("shared nick"), QStringLiteral("s-one"));
  const auto clearShared = qScopeGuard([&shared] {
    shared.setFavorite(false, QStringLiteral("s-shared"), std::nullopt);
    shared.setAlias(std::nullopt, QStringLiteral("s-one"));
  });
  sidebar();
  EXPECT_EQ(texts(), (QStringList{"All (2)", "alpha", "gone", "old", "Ungrouped (2)", "one", "two"}));

  const int before = list().reloads();
  viewStores_.prefs.setFavorite(true, QStringLiteral("s-fav"), favorite("s-fav", "Fav"));
  viewStores_.prefs.setAlias(QStringLiteral("nick"), QStringLiteral("s-one"));
  ASSERT_TRUE(eventually([&] { return list().reloads() > before; }));
  EXPECT_EQ(texts(), (QStringList{"Favorites (1)", "All (2)", "alpha", "gone", "old", "Ungrouped (2)", "nick", "two"}));
}

TEST_F(TeamsSidebarTest, DropsMoveSessionsAndClicksFilter) {
  sidebar();
  EXPECT_TRUE(list().dropTexts({QStringLiteral("move:") + idText(one_->id())}, alpha_));
  EXPECT_TRUE(store_->userStores().groups.groupWithId(alpha_)->sessionIds.contains("s-one"));
  EXPECT_FALSE(list().dropTexts({QStringLiteral("link:") + idText(two_->id())}, alpha_));
  list().reloadNow();
  EXPECT_EQ(list().lines().at(list().lineIndex("ungrouped")).text, QStringLiteral("Ungrouped (1)"));

  const int header = list().lineIndex("group:" + alpha_);
  list().activate(header, TeamsLinePainter::Part::body);
  EXPECT_EQ(filter_, GroupFilter::group(alpha_));
  list().activate(header, TeamsLinePainter::Part::body);
  EXPECT_EQ(filter_, GroupFilter::all());
  list().activate(list().lineIndex("ungrouped"), TeamsLinePainter::Part::body);
  EXPECT_EQ(filter_, GroupFilter::ungrouped());

  EXPECT_TRUE(list().dropTexts({idText(one_->id()).toLower()}, std::nullopt)) << "a sidebar row dropped on Ungrouped";
  EXPECT_FALSE(store_->userStores().groups.group("s-one"));
}

TEST_F(TeamsSidebarTest, AReloadRepaintsOnlyTheLinesThatChanged) {
  sidebar();
  list().reloadNow();
  EXPECT_EQ(list().repaintedByLastReload(), 0) << "nothing changed";
  QList<LiveSession> live = resolved_.values();
  for (LiveSession& s : live)
    if (s.sessionId == "s-two") s.status = LiveSession::Status::busy;
  CockpitStoreProbe::setLiveSessions(*store_, live);
  list().reloadNow();
  EXPECT_EQ(list().repaintedByLastReload(), 1);
  EXPECT_EQ(list().lines().at(list().lineIndex("card:" + two_->id().toString(QUuid::WithoutBraces))).estado,
            EstadoDaSessao::working);

  // Many signals in one turn give one reload.
  const int before = list().reloads();
  for (int i = 0; i < 5; ++i) Q_EMIT store_->live().liveSessionsChanged();
  Q_EMIT store_->userStores().groups.groupsChanged();
  ASSERT_TRUE(eventually([&] { return list().reloads() > before; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(list().reloads(), before + 1);
}

TEST_F(TeamsSidebarTest, RenameFieldsSurviveReloadsAndKeepNamesOnOneLine) {
  sidebar();
  list().startGroupRename(alpha_);
  QLineEdit* field = list().renameField();
  ASSERT_TRUE(field->isVisibleTo(sidebar_.get()));
  field->setText(QStringLiteral("   "));
  Q_EMIT store_->live().liveSessionsChanged();
  list().reloadNow();
  EXPECT_TRUE(field->isVisibleTo(sidebar_.get())) << "a reload keeps the open field";
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_FALSE(field->isVisibleTo(sidebar_.get()));
  EXPECT_EQ(store_->userStores().groups.groupWithId(alpha_)->name, QStringLiteral("alpha")) << "a blank rename keeps the name";

  list().startGroupRename(alpha_);
  field->setText(QStringLiteral("beta"));
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(store_->userStores().groups.groupWithId(alpha_)->name, QStringLiteral("alpha")) << "Escape stores nothing";

  // A name another writer left with a line feed is shown on one line and not rewritten.
  WorkGroup edited = *store_->userStores().groups.groupWithId(alpha_);
  edited.name = QStringLiteral("al\npha");
  store_->userStores().groups.setGroups({edited});
  list().reloadNow();
  EXPECT_EQ(list().lines().at(list().lineIndex("group:" + alpha_)).text, QStringLiteral("al pha"));
  EXPECT_EQ(store_->userStores().groups.groupWithId(alpha_)->name, QStringLiteral("al\npha"));
}

// Team and member names that would pose as others are drawn as they are stored, on one line.
TEST_F(TeamsSidebarTest, NamesAreDrawnAsTheyAreStored) {
  LiveSession member = session("s-posing", "");
  member.name = QStringLiteral("invoice\u2067fdp.exe\u2069\u2028x");
  const QString team = store_->userStores().groups.create(QStringLiteral("ops\u202Etxt.exe"), {member}).id;
  sidebar();
  EXPECT_EQ(list().lines().at(list().lineIndex("group:" + team)).text, QStringLiteral("opstxt.exe"));
  EXPECT_EQ(list().lines().at(list().lineIndex("member:" + team + ":s-posing")).text, QStringLiteral("invoicefdp.exe x"));
}

TEST_F(TeamsSidebarTest, NewTeamsWidthAndCollapse) {
  QSettings().setValue(SidebarWidth::kKey, QStringLiteral("nan"));
  GroupSidebar& bar = sidebar();
  EXPECT_EQ(bar.shownWidth(), 210);
  // The navigator's texts load after the cockpit's and share this key: the button works, so
  // neither may call it unfinished.
  EXPECT_EQ(bar.newTeamButton()->toolTip(), QStringLiteral("New team"));
  bar.newTeamButton()->click();
  ASSERT_NE(bar.nameSheet(), nullptr);
  bar.nameSheet()->field()->clear();
  bar.nameSheet()->field()->insert(QStringLiteral(" \n "));
  bar.criarGrupoVazio();
  EXPECT_EQ(store_->userStores().groups.groups().size(), 1) << "a blank name creates nothing";
  EXPECT_NE(bar.nameSheet(), nullptr) << "and the sheet stays open";
  bar.nameSheet()->field()->clear();
  bar.nameSheet()->field()->insert(QStringLiteral("Vega\n"));
  bar.criarGrupoVazio();
  ASSERT_EQ(store_->userStores().groups.groups().size(), 2);
  EXPECT_EQ(store_->userStores().groups.groups().last().name, QStringLiteral("Vega"));
  EXPECT_TRUE(store_->userStores().groups.groups().last().sessionIds.isEmpty());
  EXPECT_TRUE(eventually([&] { return bar.nameSheet() == nullptr; }));
  bar.collapseButton()->click();
  EXPECT_EQ(collapses_, 1);
}

// The handle over the trailing edge: a drag shows whole widths within 190–460 at every step, from
// the stored width to the nearest point, and stores the width it ends at once, when it ends; a
// click stores nothing.
TEST_F(TeamsSidebarTest, ADragShowsWholeWidthsLiveAndStoresTheLastOnce) {
  QSettings().setValue(SidebarWidth::kKey, 250.6);
  GroupSidebar& bar = sidebar();
  bar.resize(bar.shownWidth(), 400);
  bar.show();
  QWidget* handle = bar.resizeHandle();
  const QPointF grip = handle->mapToGlobal(QPointF(4, 200));
  const auto send = [&](QEvent::Type type, int dx) {
    const QPointF global = grip + QPointF(dx, 0);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, handle->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(handle, &event);
  };
  send(QEvent::MouseButtonPress, 0);
  send(QEvent::MouseButtonRelease, 0);
  EXPECT_EQ(QSettings().value(SidebarWidth::kKey).toDouble(), 250.6) << "a click stores nothing";
  send(QEvent::MouseButtonPress, 0);
  send(QEvent::MouseMove, 10);
  EXPECT_EQ(bar.shownWidth(), 261) << "from 251, the stored 250.6 to the nearest point";
  send(QEvent::MouseMove, 400);
  EXPECT_EQ(bar.shownWidth(), 460);
  send(QEvent::MouseMove, -400);
  EXPECT_EQ(bar.shownWidth(), 190);
  EXPECT_EQ(QSettings().value(SidebarWidth::kKey).toDouble(), 250.6) << "nothing stored during the drag";
  send(QEvent::MouseMove, 20);
  send(QEvent::MouseButtonRelease, 20);
  EXPECT_EQ(QSettings().value(SidebarWidth::kKey).toDouble(), 271);
  EXPECT_EQ(bar.shownWidth(), 271);
}

// The program icon of a row has its own tooltip, whatever the row's own help says; a line
// without a program has no icon to hover. The sidebar's lines answer the tooltip event with it.
TEST_F(TeamsSidebarTest, TheProgramIconOfARowHasItsOwnTooltip) {
  using Program = TeamsLine::Program;
  struct Case {
    TeamsLine::Kind kind;
    Program program;
    QString tip;  // empty: no icon
  };
  const QString rowHelp = QStringLiteral("/the/favourite/folder");
  for (const Case& c : {Case{TeamsLine::Kind::session, Program::shell, QStringLiteral("Shell")},
                        Case{TeamsLine::Kind::member, Program::worktreeAgent, QStringLiteral("Agent in a worktree")},
                        Case{TeamsLine::Kind::favorite, Program::agent, QStringLiteral("Agent")},
                        Case{TeamsLine::Kind::favorite, Program::shell, QStringLiteral("Shell")},
                        Case{TeamsLine::Kind::member, Program::none, QString()}}) {
    TeamsLine line;
    line.kind = c.kind;
    line.program = c.program;
    line.sessionId = QStringLiteral("s");
    line.help = rowHelp;
    const QRect rect(0, 0, 220, TeamsLinePainter::height(line));
    const QRect icon = TeamsLinePainter::partRect(line, rect, TeamsLinePainter::Part::program);
    SCOPED_TRACE(int(c.kind) * 10 + int(c.program));
    if (c.tip.isEmpty()) {
      EXPECT_TRUE(icon.isEmpty());
      continue;
    }
    EXPECT_EQ(icon.width(), 11);
    const TeamsLinePainter::Part part = TeamsLinePainter::partAt(line, rect, icon.center());
    EXPECT_EQ(part, TeamsLinePainter::Part::program);
    EXPECT_EQ(TeamsLineMenu::help(line, part), c.tip);
    const QString body = TeamsLineMenu::help(line, TeamsLinePainter::partAt(line, rect, QPoint(icon.right() + 30, icon.center().y())));
    EXPECT_NE(body, c.tip) << "the rest of the row keeps its own help";
    if (c.kind == TeamsLine::Kind::favorite) {
      EXPECT_EQ(body, rowHelp);
    }
  }

  // Over the real lines: the cards run the agent in a folder that is no worktree.
  GroupSidebar& bar = sidebar();
  bar.resize(240, 400);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  const int row = list().lineIndex(TeamsSidebarLines::cardKey(one_->id()));
  ASSERT_GE(row, 0);
  EXPECT_EQ(list().lines().at(row).program, TeamsLine::Program::agent);
  const QPoint icon = TeamsLinePainter::partRect(list().lines().at(row), list().lineRect(row), TeamsLinePainter::Part::program).center();
  QHelpEvent help(QEvent::ToolTip, icon, list().mapToGlobal(icon));
  QApplication::sendEvent(&list(), &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Agent"));
  QToolTip::hideText();
}

// A session row with a card carries the card's id, the text a drop on a team reads; a row without
// a card and the other lines carry nothing, so no drag starts from them.
TEST_F(TeamsSidebarTest, ADraggedRowCarriesItsCardsIdAndARowWithoutACardNothing) {
  sidebar();
  const TeamsLine& row = list().lines().at(list().lineIndex(TeamsSidebarLines::cardKey(one_->id())));
  EXPECT_EQ(TeamsSidebarLines::dragText(row), idText(one_->id()));
  for (const QString& key : {QStringLiteral("member:") + alpha_ + QStringLiteral(":s-old"), QStringLiteral("all"),
                             QStringLiteral("group:") + alpha_, QStringLiteral("ungrouped")})
    EXPECT_EQ(TeamsSidebarLines::dragText(list().lines().at(list().lineIndex(key))), std::nullopt) << key.toStdString();
  EXPECT_TRUE(list().dropTexts({*TeamsSidebarLines::dragText(row)}, alpha_));
  EXPECT_TRUE(store_->userStores().groups.groupWithId(alpha_)->sessionIds.contains(QStringLiteral("s-one")));
}

// The header's buttons ease their hover highlight in and out rather than switching at once.
TEST_F(TeamsSidebarTest, TheHeaderButtonsEaseTheirHoverIn) {
  GroupSidebar& bar = sidebar();
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  auto* plus = static_cast<IconButton*>(bar.newTeamButton());
  QEnterEvent enter(QPointF(8, 8), QPointF(8, 8), plus->mapToGlobal(QPointF(8, 8)));
  QApplication::sendEvent(plus, &enter);
  EXPECT_TRUE(plus->hovering());
  EXPECT_EQ(plus->ground(), QColor(Qt::transparent)) << "the highlight starts from nothing";
  ASSERT_TRUE(eventually([&] { return plus->hoverAmount() >= 1; }));
  EXPECT_EQ(plus->ground(), QColor(Theme::Colors::rowFill()));
  EXPECT_EQ(plus->ink(), QColor(Theme::Colors::textPrimary()));
}

// The colour dot opens the palette; a swatch is stored at once and closes it, "none" clears the
// colour, and picking the colour already set stores it again.
TEST_F(TeamsSidebarTest, PickingASwatchOrNoneStoresTheTeamsColour) {
  GroupSidebar& bar = sidebar();
  bar.resize(240, 400);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  WorkGroupStore& groups = store_->userStores().groups;
  const auto pick = [&](int entry) {
    list().activate(list().lineIndex(QStringLiteral("group:") + alpha_), TeamsLinePainter::Part::colorDot);
    auto* palette = qobject_cast<GroupPalettePopup*>(QApplication::activePopupWidget());
    if (!palette) return false;
    QPointer<GroupPalettePopup> shown(palette);
    QTest::mouseClick(palette, Qt::LeftButton, {}, palette->entryRect(entry).center());
    return eventually([&] { return !shown || !shown->isVisible(); });
  };
  const QStringList& swatches = GroupPalette::swatches();
  ASSERT_TRUE(pick(4));
  EXPECT_EQ(groups.groupWithId(alpha_)->colorHex, swatches.at(4));
  ASSERT_TRUE(eventually([&] { return list().lines().at(list().lineIndex("group:" + alpha_)).colorHex == swatches.at(4); }))
      << "the dot follows the store";
  QSignalSpy saves(&groups, &WorkGroupStore::saved);
  ASSERT_TRUE(pick(4));
  EXPECT_EQ(saves.count(), 1) << "the colour already set is stored again";
  EXPECT_EQ(groups.groupWithId(alpha_)->colorHex, swatches.at(4));
  ASSERT_TRUE(pick(10));
  EXPECT_EQ(groups.groupWithId(alpha_)->colorHex, std::nullopt) << "\"none\" clears it";
  ASSERT_TRUE(pick(9));
  EXPECT_EQ(groups.groupWithId(alpha_)->colorHex, swatches.at(9));
}

// "Teams Delete" in a team's menu deletes it at once, without a question: the filter on that team
// goes back to All, the toast names the team; deleting another team leaves the filter alone.
TEST_F(TeamsSidebarTest, DeletingATeamFromItsMenuAsksNothingAndShowsAllAgain) {
  const QString beta = store_->userStores().groups.create(QStringLiteral("beta"), {}).id;
  GroupSidebar& bar = sidebar();
  bar.resize(240, 400);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  ToastWatch toasts;
  ASSERT_TRUE(toasts.drain());
  // Opens the team's menu as a right click does and picks "Teams Delete"; false when the menu or
  // its entry is missing, or when anything else asked a question meanwhile.
  const auto deleteFromMenu = [&](const QString& groupId) {
    bool picked = false;
    bool asked = false;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions())
        if (action->text() == localized(QStringLiteral("Teams Delete"))) {
          picked = true;
          action->trigger();
        }
      menu->close();
    });
    chooser.start(20);
    const int index = list().lineIndex(QStringLiteral("group:") + groupId);
    const QPoint at = list().lineRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list().mapToGlobal(at));
    QApplication::sendEvent(&list(), &event);
    chooser.stop();
    for (QWidget* top : QApplication::topLevelWidgets()) asked = asked || (qobject_cast<QDialog*>(top) && top->isVisible());
    return picked && !asked;
  };

  filter_ = GroupFilter::group(alpha_);
  ASSERT_TRUE(deleteFromMenu(beta));
  EXPECT_FALSE(store_->userStores().groups.groupWithId(beta));
  EXPECT_EQ(filter_, GroupFilter::group(alpha_)) << "another team's delete leaves the filter";
  EXPECT_TRUE(toasts.waitFor(localizedFormat(QStringLiteral("Teams Deleted"), {QStringLiteral("beta")})));

  ASSERT_TRUE(eventually([&] { return list().lineIndex(QStringLiteral("group:") + beta) < 0; }));
  ASSERT_TRUE(deleteFromMenu(alpha_));
  EXPECT_FALSE(store_->userStores().groups.groupWithId(alpha_));
  EXPECT_EQ(filter_, GroupFilter::all());
  EXPECT_TRUE(toasts.waitFor(localizedFormat(QStringLiteral("Teams Deleted"), {QStringLiteral("alpha")})));
  ASSERT_TRUE(eventually([&] { return list().lineIndex(QStringLiteral("group:") + alpha_) < 0; }));
  EXPECT_EQ(list().lines().at(list().lineIndex(QStringLiteral("ungrouped"))).text, QStringLiteral("Ungrouped (2)"));
}

}  // namespace
