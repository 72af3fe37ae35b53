// The workbench centre over real stores, a real repository and the real card grid: which page it
// shows for every case of the page rules, the two focused cards kept in step through the stores'
// own signals, the tiles' operations, the empty worktree's starts, the all-cards page, and the
// new-worktree preparation when the selection moves under it.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "cockpit/card_births.h"
#include "cockpit/card_focus.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/view/cockpit_header.h"
#include "kit/localization_manager.h"
#include "worktrees/view/navigator_project_picker_view.h"
#include "worktrees/view/navigator_worktree_picker_view.h"
#include "support/test_env.h"
#include "workbench_centre_fixture.h"
#include "worktrees/view/worktree_empty_page.h"
#include "worktrees/view/worktree_sheet.h"
#include "worktrees/workspace_store.h"

namespace {

using Page = WorktreeWorkbenchView::Page;

const char* pageName(Page page) {
  switch (page) {
    case Page::projects: return "projects";
    case Page::worktrees: return "worktrees";
    case Page::grid: return "grid";
    case Page::empty: return "empty";
    case Page::allCards: return "allCards";
  }
  return "?";
}

class WorktreeWorkbenchTest : public WorkbenchCentreFixture {
 protected:
  // A second folder inside the project and one outside every project.
  QString inside() const { return demo + QStringLiteral("/sub"); }
  QString outside() const { return folder(QStringLiteral("elsewhere")); }
  void selectWorktree(const QString& path) { workspaces().selectWorktree(path, demoProject.id); }
};

}  // namespace

TEST_F(WorktreeWorkbenchTest, ThePageFollowsTheWorkspaceTheWorktreeAndItsCards) {
  QDir().mkpath(inside());
  const QString link = git.path(QStringLiteral("demo-link"));
  ASSERT_TRUE(QFile::link(demo, link));
  struct Case {
    const char* name;
    std::function<void()> arrange;
    Page page;
    int gridCards = -1;  // the cards the grid lists, when it is shown
  };
  const Case cases[] = {
      {"no active workspace", [&] { workspaces().setWorkspaces({}); }, Page::empty},
      {"projects but none selected, whatever path the shell passes",
       [&] {
         workspaces().selectProject(std::nullopt);
         view->setWorktreePath(demo);
       },
       Page::projects},
      {"a selected id that names no project and no worktree", [&] { workspaces().selectProject(QStringLiteral("gone")); },
       Page::empty},
      {"a project and no worktree", [&] { workspaces().selectProject(demoProject.id); }, Page::worktrees},
      {"a worktree without cards", [&] { selectWorktree(demo); }, Page::empty},
      {"a worktree whose only card is a child terminal",
       [&] {
         selectWorktree(demo);
         listCard(demo, QUuid::createUuid());
       },
       Page::empty},
      {"a card in a subfolder of the worktree",
       [&] {
         selectWorktree(demo);
         listCard(inside());
       },
       Page::empty},
      {"a card whose folder is a link to the worktree",
       [&] {
         selectWorktree(demo);
         listCard(link);
       },
       Page::grid, 1},
      {"the focused card works in no project",
       [&] {
         selectWorktree(demo);
         CockpitSession* card = store->births().openCardIn(outside(), CockpitPrefs::Program::shell);
         ASSERT_TRUE(card);
         store->layout().enterFullView(card->id());
       },
       Page::allCards, 1},
      {"the toggle on", [&] { view->setAllCardsShown(true); }, Page::allCards, 0},
      {"a workspace without projects and an awake card",
       [&] {
         workspaces().removeProject(demoProject.id);
         listCard(outside());
       },
       Page::allCards, 1},
      {"a workspace without projects or cards", [&] { workspaces().removeProject(demoProject.id); }, Page::projects},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->registry().setSessions({});
    workspaces().setWorkspaces({});
    workspaces().switchToWorkspace(workspaces().createWorkspace(QStringLiteral("test")).id);
    demoProject = addProject(demo);
    makeView();
    c.arrange();
    QTest::qWait(0);
    view->setWorktreePath(workspaces().active() ? workspaces().active()->selectedWorktreePath : std::nullopt);
    ASSERT_TRUE(pageBecomes(c.page)) << "shows " << pageName(view->page());
    if (c.gridCards >= 0) {
      EXPECT_EQ(grid->shownSessions().size(), c.gridCards);
      EXPECT_EQ(grid->shellChrome(), c.page == Page::grid) << "embedded only on the worktree's grid";
      EXPECT_EQ(grid->worktreePathFilter().has_value(), c.page == Page::grid);
    }
  }
}

// The page reads where a card's live agent works; the grid lists a card by its own folder, so the
// grid page can come up empty. (A live folder is what the cockpit's tick resolves: given here.)
TEST_F(WorktreeWorkbenchTest, ThePageReadsTheLiveFolderWhileTheGridReadsTheCardsOwn) {
  QDir().mkpath(inside());
  selectWorktree(demo);
  CockpitSession* card = listCard(inside());
  WorktreeWorkbenchPages::Facts facts;
  facts.active = active();
  facts.worktreePath = demo;
  facts.sessions = store->registry().sessions();
  facts.projectContaining = [&](const QString& folder) { return workspaces().projectContaining(folder); };
  facts.liveCwd = [&](const CockpitSession& c) { return &c == card ? demo : c.cwd(); };
  EXPECT_EQ(WorktreeWorkbenchPages::page(facts), Page::grid);
  EXPECT_TRUE(CockpitView::visibleSessions(*store, demo).isEmpty());
  facts.liveCwd = [](const CockpitSession& c) { return c.cwd(); };
  EXPECT_EQ(WorktreeWorkbenchPages::page(facts), Page::empty) << "a card in a subfolder is not the worktree's";
}

TEST_F(WorktreeWorkbenchTest, ATileClickLeavesTheAllCardsPageAndSoDoesASelectionInTheNavigator) {
  workspaces().selectProject(demoProject.id);
  ASSERT_TRUE(listWorktrees());
  makeView();
  bool toggleShown = false;
  view->onAllCardsChanged = [&](bool shown) { toggleShown = shown; };
  view->setAllCardsShown(true);
  ASSERT_TRUE(pageBecomes(Page::allCards));
  EXPECT_TRUE(toggleShown);
  EXPECT_TRUE(grid->header()->button(QStringLiteral("newSession"))) << "the standalone starts";

  // The toggle is not a selection: the worktree page waits under it.
  view->setAllCardsShown(false);
  ASSERT_TRUE(pageBecomes(Page::worktrees));
  view->setAllCardsShown(true);
  QAbstractButton* head = view->worktreePicker()->tileHead(demo);
  ASSERT_TRUE(head);
  head->click();
  EXPECT_FALSE(view->allCardsShown());
  EXPECT_FALSE(toggleShown);
  EXPECT_EQ(active().selectedWorktreePath, QDir(demo).canonicalPath());
  view->setWorktreePath(active().selectedWorktreePath);
  EXPECT_TRUE(pageBecomes(Page::empty));

  view->setAllCardsShown(true);
  workspaces().selectWorktree(std::nullopt, demoProject.id);  // the navigator's project row
  EXPECT_FALSE(view->allCardsShown());

  // Cards restored at launch point the selection at one of them once git has answered for their
  // folders; the page turned on before the answers land is the user's choice and stays.
  const qsizetype projects = active().projects.size();
  bool aligned = false;
  workspaces().ensureProjectsLater({folder(QStringLiteral("restored"))}, [&] { aligned = true; });
  view->setAllCardsShown(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return active().projects.size() == projects + 1; }));
  EXPECT_FALSE(aligned);
  EXPECT_TRUE(view->allCardsShown());
}

TEST_F(WorktreeWorkbenchTest, TheTwoFocusedCardsFollowEachOther) {
  QDir().mkpath(inside());
  struct Case {
    const char* name;
    std::function<void(CockpitSession* a, CockpitSession* b, CockpitSession* foreign)> act;
    std::function<void(CockpitSession* a, CockpitSession* b, CockpitSession* foreign)> check;
  };
  const auto cockpitFocus = [&] { return store->layout().focused(); };
  const auto workspaceFocus = [&] { return active().focusedSessionId; };
  const Case cases[] = {
      {"another part of the window focuses a card of the worktree in the workspace",
       [&](auto* a, auto* b, auto*) {
         store->layout().enterFullView(b->id());
         workspaces().focusSession(a->id());
       },
       [&](auto* a, auto*, auto*) { EXPECT_EQ(cockpitFocus(), a->id()); }},
      {"the cockpit focuses a card of another folder: the workspace adopts it",
       [&](auto*, auto*, auto* foreign) { store->layout().enterFullView(foreign->id()); },
       [&](auto*, auto*, auto* foreign) {
         EXPECT_EQ(workspaceFocus(), foreign->id());
         EXPECT_EQ(cockpitFocus(), foreign->id());
       }},
      {"another worktree selected without a workspace focus: a foreign cockpit focus is dropped",
       [&](auto*, auto*, auto* foreign) {
         workspaces().selectWorktree(inside(), demoProject.id);
         store->layout().setFocused(foreign->id());
         workspaces().focusSession(std::nullopt);
         selectWorktree(demo);
       },
       [&](auto*, auto*, auto*) {
         EXPECT_EQ(cockpitFocus(), std::nullopt);
         EXPECT_EQ(workspaceFocus(), std::nullopt);
       }},
      {"the same with the cockpit on a card of the worktree: the workspace adopts it",
       [&](auto* a, auto*, auto*) {
         workspaces().selectWorktree(inside(), demoProject.id);
         store->layout().setFocused(a->id());
         workspaces().focusSession(std::nullopt);
         selectWorktree(demo);
       },
       [&](auto* a, auto*, auto*) { EXPECT_EQ(workspaceFocus(), a->id()); }},
      {"the workspace focuses a card of another folder: nothing changes",
       [&](auto*, auto* b, auto* foreign) {
         store->layout().enterFullView(b->id());
         workspaces().focusSession(foreign->id());
       },
       [&](auto*, auto* b, auto* foreign) {
         EXPECT_EQ(cockpitFocus(), b->id());
         EXPECT_EQ(workspaceFocus(), foreign->id());
       }},
      {"the cockpit's focus goes: the workspace keeps its own",
       [&](auto* a, auto*, auto*) {
         store->layout().enterFullView(a->id());
         store->layout().setFocused(std::nullopt);
       },
       [&](auto* a, auto*, auto*) { EXPECT_EQ(workspaceFocus(), a->id()); }},
      {"a card the workspace focused arrives later: the count change brings it to full view",
       [&](auto*, auto*, auto*) {
         CockpitSession::Creation creation;
         creation.cwd = demo;
         creation.name = QStringLiteral("late");
         auto* late = new CockpitSession(creation, &store->registry());
         store->layout().setFocused(std::nullopt);
         workspaces().focusSession(late->id());
         CockpitStoreProbe::prepend(*store, late);
       },
       [&](auto*, auto*, auto*) { EXPECT_EQ(cockpitFocus(), workspaceFocus()); }},
      {"a drawer's shell comes beside the workspace's card shown in the grid: nothing goes to full view",
       [&](auto* a, auto* b, auto*) {
         workspaces().focusSession(a->id());
         EXPECT_TRUE(settle());
         store->layout().setFocused(std::nullopt);  // back to the grid
         EXPECT_TRUE(settle());
         listCard(demo, b->id());
       },
       [&](auto* a, auto*, auto*) {
         EXPECT_EQ(cockpitFocus(), std::nullopt);
         EXPECT_EQ(workspaceFocus(), a->id());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->registry().setSessions({});
    store->layout().setFocused(std::nullopt);
    workspaces().focusSession(std::nullopt);
    CockpitSession* foreign = listCard(inside());
    CockpitSession* b = listCard(demo);
    CockpitSession* a = listCard(demo);
    selectWorktree(demo);
    makeView();
    c.act(a, b, foreign);
    ASSERT_TRUE(settle());
    c.check(a, b, foreign);
  }
}

// The card the user works in is where "here" is, however it was reached: a card clicked in the grid
// of every card (it takes the keyboard) and a card brought to the full view from the Teams sidebar
// each select their worktree and project, and the all-cards page stays.
TEST_F(WorktreeWorkbenchTest, TheCardTheUserWorksInSelectsItsWorktreeAndKeepsTheAllCardsPage) {
  const QString other = folder(QStringLiteral("other"));
  const WorkspaceProject otherProject = addProject(other);
  CockpitSession* inDemo = listCard(demo);
  CockpitSession* inOther = listCard(other);
  selectWorktree(demo);
  makeView();
  view->setAllCardsShown(true);
  ASSERT_TRUE(pageBecomes(Page::allCards));

  store->focus().setActiveTerminal(inOther->id());
  ASSERT_TRUE(settle());
  EXPECT_EQ(active().selectedProjectId, otherProject.id);
  EXPECT_EQ(active().selectedWorktreePath, QDir(other).canonicalPath());
  EXPECT_TRUE(view->allCardsShown());

  store->layout().enterFullView(inDemo->id());
  ASSERT_TRUE(settle());
  EXPECT_EQ(active().selectedProjectId, demoProject.id);
  EXPECT_EQ(active().selectedWorktreePath, QDir(demo).canonicalPath());
  EXPECT_EQ(active().focusedSessionId, inDemo->id());
  EXPECT_TRUE(view->allCardsShown());
}

TEST_F(WorktreeWorkbenchTest, TilesPickProjectsWorktreesAndSessions) {
  ASSERT_TRUE(listWorktrees());
  makeView();
  ASSERT_TRUE(pageBecomes(Page::projects));
  QAbstractButton* tile = view->projectPicker()->tile(demoProject.id);
  ASSERT_TRUE(tile);
  store->layout().setFocused(QUuid::createUuid());
  tile->click();
  EXPECT_EQ(active().selectedProjectId, demoProject.id);
  EXPECT_EQ(active().selectedWorktreePath, std::nullopt);
  EXPECT_EQ(active().focusedSessionId, std::nullopt);
  EXPECT_EQ(store->layout().focused(), std::nullopt);
  ASSERT_TRUE(pageBecomes(Page::worktrees));

  // A session line selects the folder the card works in, even a subfolder, and shows it in full.
  QDir().mkpath(inside());
  CockpitSession* card = listCard(demo);
  setLiveFolder(card, demo);
  view->reloadNow();
  const QList<QAbstractButton*> lines = view->worktreePicker()->sessionLines(demo);
  ASSERT_EQ(lines.size(), 1);
  setLiveFolder(card, inside());
  lines.first()->click();
  EXPECT_EQ(active().selectedWorktreePath, QDir(inside()).canonicalPath());
  EXPECT_EQ(active().focusedSessionId, card->id());
  EXPECT_EQ(store->layout().focused(), card->id());
}

// The first page a new user sees, with no project yet, starts a session too, in a folder the
// user picks, and names the All Cards button that keeps these starts; a project hides them.
TEST_F(WorktreeWorkbenchTest, TheProjectPageWithoutProjectsSaysWhereASessionStarts) {
  workspaces().removeProject(demoProject.id);
  makeView();
  ASSERT_TRUE(pageBecomes(Page::projects));
  NavigatorProjectPickerView* picker = view->projectPicker();
  EXPECT_TRUE(picker->emptyText()->isVisible());
  ASSERT_TRUE(picker->startBlock()->isVisible());
  EXPECT_TRUE(picker->findChild<QLabel*>("projectsStartHint")->text().contains(localized("Workbench All Cards")))
      << "the line names the button by the name its tooltip gives";
  QStringList asked;
  std::optional<QString> answer;
  store->births().pickFolder = [&](const QString& prompt) {
    asked.append(prompt);
    return answer;
  };
  const qsizetype before = store->registry().sessions().size();
  picker->newSessionButton()->click();  // the folder dialog cancelled
  EXPECT_EQ(asked, QStringList{localized("Cockpit New Session")});
  EXPECT_EQ(store->registry().sessions().size(), before);
  QDir().mkpath(outside());
  answer = outside();
  picker->newShellButton()->click();
  ASSERT_EQ(store->registry().sessions().size(), before + 1);
  CockpitSession* started = store->registry().sessions().first();
  EXPECT_EQ(started->cwd(), outside());
  EXPECT_TRUE(started->program().isShell());
  // The card is shown: in full view, the workspace's card, on the page of every card.
  EXPECT_EQ(store->layout().focused(), started->id());
  EXPECT_EQ(active().focusedSessionId, started->id());
  EXPECT_TRUE(pageBecomes(Page::allCards));
  // Another card started while that one is in full view takes its place there.
  CockpitSession* next = store->births().newShell();
  ASSERT_TRUE(next);
  EXPECT_EQ(store->layout().focused(), next->id());
  EXPECT_EQ(store->focus().activeTerminal(), next->id());

  demoProject = addProject(demo);
  view->reloadNow();
  EXPECT_FALSE(picker->startBlock()->isVisible());
}

TEST_F(WorktreeWorkbenchTest, TheEmptyWorktreeStartsCardsThereAndTheGridOffersTheWorktreesStarts) {
  selectWorktree(demo);
  makeView();
  ASSERT_TRUE(pageBecomes(Page::empty));
  store->registry().setSessions({});
  CockpitSession::Creation sameName;
  sameName.cwd = outside();
  sameName.name = QFileInfo(demo).fileName();
  CockpitStoreProbe::prepend(*store, new CockpitSession(sameName, &store->registry()));
  view->emptyPage()->shellButton()->click();
  ASSERT_EQ(store->registry().sessions().size(), 2);
  CockpitSession* shell = store->registry().sessions().first();
  EXPECT_EQ(shell->cwd(), demo);
  EXPECT_NE(shell->requestedName(), QFileInfo(demo).fileName()) << "a taken name gets its suffix";
  EXPECT_EQ(store->layout().focused(), shell->id());
  EXPECT_EQ(active().focusedSessionId, shell->id());
  ASSERT_TRUE(pageBecomes(Page::grid));
  EXPECT_TRUE(grid->header()->button(QStringLiteral("startAgentHere")));
  EXPECT_TRUE(grid->header()->button(QStringLiteral("startShellHere")));
  EXPECT_FALSE(grid->header()->button(QStringLiteral("newSession")));

  // The supervised start only queues its launch.
  QDir().mkpath(inside());
  workspaces().selectWorktree(inside(), demoProject.id);
  view->setWorktreePath(inside());
  ASSERT_TRUE(pageBecomes(Page::empty));
  view->emptyPage()->tendrelButton()->click();
  ASSERT_TRUE(store->births().pendingPreflight());
  EXPECT_EQ(store->births().pendingPreflight()->cwd, inside());
  EXPECT_EQ(store->registry().sessions().size(), 2);

  // Without a folder every start does nothing.
  store->births().setPendingPreflight(std::nullopt);
  view->emptyPage()->setWorktreePath(std::nullopt);
  for (QPushButton* button : {view->emptyPage()->agentButton(), view->emptyPage()->tendrelButton(),
                              view->emptyPage()->shellButton()})
    button->click();
  EXPECT_EQ(store->registry().sessions().size(), 2);
  EXPECT_FALSE(store->births().pendingPreflight());
}

// A linked worktree lives beside the project's root, not under it: its focused card is still a
// card of the project, so the worktree's own grid shows, not all cards.
TEST_F(WorktreeWorkbenchTest, AFocusedCardInALinkedWorktreeKeepsTheWorktreesGrid) {
  const QString linked = git.path(QStringLiteral("demo-worktrees/wt-9"));
  git.git(demo, {"worktree", "add", "-q", "-b", "wt-9", linked});
  ASSERT_TRUE(listWorktrees());
  workspaces().selectWorktree(linked, demoProject.id);
  makeView();
  CockpitSession* card = listCard(linked);
  workspaces().focusSession(card->id());
  ASSERT_TRUE(settle());
  EXPECT_EQ(view->page(), Page::grid) << pageName(view->page());
  EXPECT_EQ(grid->shownSessions(), QList<CockpitSession*>{card});
}

// Only the page on screen sets how narrow the centre may be: on the projects page the cards'
// page, with its Teams sidebar, counts for nothing; on the all-cards page the centre needs what
// the cards and the sidebar need.
TEST_F(WorktreeWorkbenchTest, OnlyThePageOnScreenSetsTheCentresNarrowestWidth) {
  makeView();
  workspaces().selectProject(std::nullopt);
  ASSERT_TRUE(pageBecomes(Page::projects));
  const int cards = grid->minimumSizeHint().width();
  EXPECT_LT(view->minimumSizeHint().width(), cards);
  view->setAllCardsShown(true);
  ASSERT_TRUE(pageBecomes(Page::allCards));
  EXPECT_GE(view->minimumSizeHint().width(), grid->minimumSizeHint().width());
}
