// The teams pane of a shown navigator over the real stores, offscreen: the pane's "+" and the
// toolbar's new-team button open the sheet with a free name and Return creates the team; renaming
// in place keeps its field (text and focus) through reloads and keeps the name for a blank entry;
// a tick that changes nothing touches no row; the swatch opens the palette, whose pick (a colour
// or none) is stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include "cockpit/cache/context_profiles.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_reopen.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/live_matching.h"
#include "groups/group_palette.h"
#include "groups/work_group_store.h"
#include "navigation/view/menus/navigator_dialogs.h"
#include "navigation/view/menus/navigator_menus.h"
#include "navigation/view/navigator_pane.h"
#include "navigation/view/navigator_row_view.h"
#include "navigation/view/navigator_toolbar_button.h"
#include "navigation/view/panes/navigator_team_rows.h"
#include "navigation/view/panes/team_row_content.h"
#include "navigation/view/workbench/workbench_shell_view.h"
#include "navigation/view/workbench/workspace_navigator_view.h"
#include "navigation_test_support.h"
#include "teams/view/group_palette_popup.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"

namespace {

constexpr int kPatience = 20000;

class TeamRowsViewTest : public navtest::NavigatorTest {
 protected:
  void SetUp() override {
    NavigatorTest::SetUp();
    QSettings().clear();
    cockpit.userStores().groups.setGroups({});
    WorkspaceStore& store = cockpit.userStores().workspaces;
    store.switchToWorkspace(store.createWorkspace(QStringLiteral("teams")).id);
  }
  void TearDown() override {
    shell.reset();
    cockpit.terminateAll();
    cockpit.userStores().groups.setGroups({});
    NavigatorTest::TearDown();
  }
  WorkspaceNavigatorView* makeNavigator() {
    const NavigatorCockpitParts parts{.registry = &cockpit.registry(),
                                      .live = &cockpit.live(),
                                      .poll = &cockpit.poll(),
                                      .restore = &cockpit.restore(),
                                      .layout = &cockpit.layout(),
                                      .births = &cockpit.births(),
                                      .drawers = &cockpit.drawers(),
                                      .names = &cockpit.names(),
                                      .titles = &cockpit.cardTitles(),
                                      .context = &cockpit.context(),
                                      .stores = &cockpit.userStores(),
                                      .reopen = &cockpit.reopen()};
    shell = std::make_unique<WorkbenchShellView>(parts, nullptr, new QWidget, nullptr);
    shell->resize(1000, 900);
    shell->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
    shell->activateWindow();
    return shell->navigator();
  }
  NavigatorRowView* teamRow(const QString& teamId) const {
    return static_cast<NavigatorRowView*>(shell->navigator()->teamsPane()->rowWidget(QStringLiteral("team:") + teamId));
  }
  WorkGroupStore& groups() { return cockpit.userStores().groups; }
  static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kPatience); }

  CockpitStore cockpit;
  std::unique_ptr<WorkbenchShellView> shell;
};

TEST_F(TeamRowsViewTest, BothNewTeamButtonsOpenTheSheetAndReturnCreatesTheTeam) {
  WorkspaceNavigatorView* nav = makeNavigator();
  groups().create(QStringLiteral("Taken"), {});
  NavigatorToolbarButton* toolbar = nav->toolbarButton(QStringLiteral("person.2.badge.plus"));
  ASSERT_TRUE(toolbar && toolbar->isEnabled());
  auto* add = nav->teamsPane()->findChild<NavigatorToolbarButton*>(QStringLiteral("teamsAdd"));
  ASSERT_NE(add, nullptr);
  for (NavigatorToolbarButton* button : {toolbar, add}) {
    nav->teamsPane()->setOpen(false);
    const qsizetype before = groups().groups().size();
    QTest::mouseClick(button, Qt::LeftButton);
    QDialog* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = nav->menus().dialogs().shown(4)) && sheet->isVisible(); }));
    auto* field = sheet->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    const QString proposed = field->text();
    EXPECT_FALSE(proposed.trimmed().isEmpty()) << "the sheet proposes a name";
    for (const WorkGroup& group : groups().groups()) EXPECT_NE(group.name, proposed);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return groups().groups().size() == before + 1; }));
    EXPECT_EQ(groups().groups().last().name, proposed);
    EXPECT_TRUE(nav->teamsPane()->isOpen()) << "the pane opens on the new team";
  }
}

TEST_F(TeamRowsViewTest, RenamingInPlaceKeepsItsFieldThroughReloadsAndABlankNameKeepsTheOld) {
  const WorkGroup team = groups().create(QStringLiteral("Alpha"), {});
  WorkspaceNavigatorView* nav = makeNavigator();
  ASSERT_TRUE(waitFor([&] { return teamRow(team.id) != nullptr; }));
  NavigatorRowView* row = teamRow(team.id);
  auto* content = static_cast<TeamRowContent*>(row->content());
  nav->teamRows().startRename(team.id);
  ASSERT_TRUE(waitFor([&] { return content->field()->isVisible() && content->field()->hasFocus(); }));
  EXPECT_EQ(content->field()->text(), QStringLiteral("Alpha"));
  content->field()->setText(QStringLiteral("Gam"));
  // Another team arrives: the pane reloads, the row under edit keeps its widget, text and focus.
  groups().create(QStringLiteral("Other"), {});
  ASSERT_TRUE(waitFor([&] { return nav->rows().teams.size() == 2; }));
  nav->reloadNow();
  EXPECT_EQ(teamRow(team.id), row);
  EXPECT_EQ(content->field()->text(), QStringLiteral("Gam"));
  EXPECT_TRUE(content->field()->hasFocus());

  content->field()->setText(QStringLiteral("  "));
  QTest::keyClick(content->field(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return !content->field()->isVisible(); }));
  EXPECT_EQ(groups().groupWithId(team.id)->name, QStringLiteral("Alpha"));

  nav->teamRows().startRename(team.id);
  ASSERT_TRUE(waitFor([&] { return content->field()->isVisible(); }));
  content->field()->setText(QStringLiteral("Beta"));
  QTest::keyClick(content->field(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return !content->field()->isVisible(); }));
  EXPECT_EQ(groups().groupWithId(team.id)->name, QStringLiteral("Alpha")) << "Escape keeps the name";

  nav->teamRows().startRename(team.id);
  ASSERT_TRUE(waitFor([&] { return content->field()->isVisible(); }));
  content->field()->setText(QStringLiteral("Beta"));
  QTest::keyClick(content->field(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return content->name()->text() == QStringLiteral("Beta"); }));
  EXPECT_EQ(groups().groupWithId(team.id)->name, QStringLiteral("Beta"));
}

TEST_F(TeamRowsViewTest, AnIdleReloadTouchesNoRowAndTheSwatchPaletteRecolours) {
  const WorkGroup team = groups().create(QStringLiteral("Alpha"), {});
  WorkspaceNavigatorView* nav = makeNavigator();
  ASSERT_TRUE(waitFor([&] { return teamRow(team.id) != nullptr; }));
  const int made = nav->rowsMade();
  const int reloads = nav->reloads();
  nav->reloadNow();
  EXPECT_EQ(nav->rowsMade(), made);
  EXPECT_EQ(nav->reloads(), reloads) << "an unchanged tick hands the panes nothing";

  auto* content = static_cast<TeamRowContent*>(teamRow(team.id)->content());
  QTest::mouseClick(content->swatch(), Qt::LeftButton, {}, content->swatch()->rect().center());
  QWidget* palette = nullptr;
  ASSERT_TRUE(waitFor([&] {
    palette = QApplication::activePopupWidget();
    return palette && palette->objectName() == QStringLiteral("teamsPalette");
  }));
  EXPECT_EQ(nav->teamRows().colorPickingTeamId(), team.id);
  EXPECT_TRUE(palette->testAttribute(Qt::WA_NoMouseReplay));
  QTest::keyClick(palette, Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return !nav->teamRows().colorPickingTeamId().has_value(); }));
  EXPECT_EQ(groups().groupWithId(team.id)->colorHex, team.colorHex) << "Escape stores nothing";

  // A swatch is stored and closes the palette; "none" clears the colour.
  for (const int entry : {2, 10}) {
    QTest::mouseClick(content->swatch(), Qt::LeftButton, {}, content->swatch()->rect().center());
    GroupPalettePopup* shown = nullptr;
    ASSERT_TRUE(waitFor([&] { return (shown = qobject_cast<GroupPalettePopup*>(QApplication::activePopupWidget())); }));
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->entryRect(entry).center());
    ASSERT_TRUE(waitFor([&] { return !nav->teamRows().colorPickingTeamId().has_value(); }));
    const std::optional<QString> stored = entry == 10 ? std::nullopt : std::optional(GroupPalette::swatches().at(entry));
    EXPECT_EQ(groups().groupWithId(team.id)->colorHex, stored) << entry;
  }
}

}  // namespace
