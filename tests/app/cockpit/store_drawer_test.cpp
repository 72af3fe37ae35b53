#include <QRegularExpression>

#include "card/cockpit_session.h"
#include "card/view/focus_aware_terminal_view.h"
#include "store_fixture.h"
#include "kit/debug_log.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"
#include "card/selection_paste.h"

namespace {

class StoreDrawerTest : public StoreFixture {
 protected:
  static bool running(const CockpitSession& card) {
    return card.state().kind == CockpitSession::State::Kind::running;
  }
  // Waits for the shell's prompt and selects the whole screen in a view of its own (kept until
  // the card or the test ends); the selected text.
  QString selectScreen(CockpitSession& shell) {
    if (!eventually([&] { return !screenText(shell).trimmed().isEmpty(); })) return {};
    auto* view = new FocusAwareTerminalView(*shell.terminal());  // deleted with its card
    selecting_.append(view);
    view->selectAll();
    return shell.selectedText().value_or(QString());
  }
  void TearDown() override {
    qDeleteAll(selecting_);
    StoreFixture::TearDown();
  }
  QList<QPointer<FocusAwareTerminalView>> selecting_;
  static QString debugLog() { return QString::fromUtf8(testenv::readFile(DebugLog::logFile())); }
};

TEST(StoreChildNames, ChildTerminalsAreNumberedAfterTheirParent) {
  QSet<QString> all{QStringLiteral("api-term")};
  for (int n = 2; n <= 99; ++n) all.insert(QStringLiteral("api-term%1").arg(n));
  struct Case {
    QSet<QString> taken;
    const char* name;
  };
  const Case cases[] = {
      {{}, "api-term"},
      {{QStringLiteral("api"), QStringLiteral("api-term")}, "api-term2"},
      {{QStringLiteral("api-term"), QStringLiteral("api-term2")}, "api-term3"},
      {{QStringLiteral("API-term")}, "api-term"},
  };
  for (const Case& c : cases) EXPECT_EQ(CardDrawers::suggestChildTerminalName(QStringLiteral("api"), c.taken), c.name);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^api-term-[0-9A-F]{4}$"))
                  .match(CardDrawers::suggestChildTerminalName(QStringLiteral("api"), all))
                  .hasMatch());
}

TEST_F(StoreDrawerTest, AChildTerminalOpensFirstInTheParentsStoredFolderUnderItsGivenName) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* parent = openAgent(*store, folder("api"));
  ASSERT_TRUE(parent && waitForAgent(*parent));
  parent->setLocalName(QStringLiteral("web"));
  // The agent has moved on to another folder: the shell still opens where the card was opened.
  amendSessionRecord(parent->terminal()->processId(), {{"cwd", folder("elsewhere")}});
  ASSERT_TRUE(tick(*store));
  ASSERT_EQ(store->live().liveCwd(*parent), folder("elsewhere"));

  CockpitSession* child = store->drawers().openChildTerminal(*parent);
  EXPECT_EQ(store->registry().sessions().first(), child);
  EXPECT_EQ(child->requestedName(), QStringLiteral("web-term"));
  EXPECT_EQ(child->cwd(), parent->cwd());
  EXPECT_TRUE(child->program().isShell());
  EXPECT_EQ(child->parentSessionId(), parent->id());
  EXPECT_TRUE(running(*child));
  EXPECT_EQ(store->focus().activeTerminal(), child->id());
  EXPECT_EQ(store->drawers().activeChildTerminal().value(parent->id()), child->id());
  EXPECT_TRUE(store->drawers().terminalDrawerOpen().contains(parent->id()));
  EXPECT_EQ(writtenSlots().first().toObject().value(QStringLiteral("parentLocalId")).toString(), uuidText(parent->id()));
  EXPECT_EQ(store->drawers().openChildTerminal(*parent)->requestedName(), QStringLiteral("web-term2"));
}

TEST_F(StoreDrawerTest, TogglingTheDrawerOpensAShellAndGivesTheKeyboardBack) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = openShell(*store, folder("api"));
  store->drawers().toggleTerminalDrawer(card->id());
  ASSERT_EQ(store->registry().children(card->id()).size(), 1);
  CockpitSession* shell = store->registry().children(card->id()).first();
  EXPECT_TRUE(store->drawers().terminalDrawerOpen().contains(card->id()));
  EXPECT_EQ(store->focus().activeTerminal(), shell->id());

  store->drawers().toggleTerminalDrawer(shell->id());  // a child terminal has no drawer
  EXPECT_TRUE(store->drawers().terminalDrawerOpen().contains(card->id()));
  EXPECT_EQ(store->registry().children(shell->id()).size(), 0);
  store->drawers().toggleTerminalDrawer(QUuid::createUuid());

  store->drawers().toggleTerminalDrawer(card->id());
  EXPECT_FALSE(store->drawers().terminalDrawerOpen().contains(card->id()));
  EXPECT_EQ(store->focus().activeTerminal(), card->id());
  EXPECT_TRUE(running(*shell));
  // Opened again: the existing child is selected, no new one.
  store->drawers().toggleTerminalDrawer(card->id());
  EXPECT_EQ(store->registry().children(card->id()).size(), 1);
  EXPECT_EQ(store->focus().activeTerminal(), shell->id());
}

TEST_F(StoreDrawerTest, ClosingChildrenMovesTheSelectionAndTheLastOneClosesTheDrawer) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = openShell(*store, folder("api"));
  CockpitSession* c1 = store->drawers().openChildTerminal(*card);
  CockpitSession* c2 = store->drawers().openChildTerminal(*card);
  CockpitSession* c3 = store->drawers().openChildTerminal(*card);
  store->drawers().selectChildTerminal(card->id(), c2->id());
  EXPECT_EQ(store->drawers().activeChild(card->id()), c2);
  EXPECT_EQ(store->focus().activeTerminal(), c2->id());
  store->drawers().selectChildTerminal(card->id(), card->id());  // not a child: nothing happens
  EXPECT_EQ(store->drawers().activeChild(card->id()), c2);

  store->lifecycle().closeChildTerminal(*c3);  // not the selected one
  EXPECT_EQ(store->drawers().activeChild(card->id()), c2);
  store->lifecycle().closeChildTerminal(*c2);
  EXPECT_EQ(store->drawers().activeChild(card->id()), c1);
  EXPECT_TRUE(store->drawers().terminalDrawerOpen().contains(card->id()));
  store->lifecycle().closeChildTerminal(*card);  // not a child terminal
  EXPECT_EQ(store->registry().sessions().size(), 2);
  store->lifecycle().closeChildTerminal(*c1);
  EXPECT_FALSE(store->drawers().terminalDrawerOpen().contains(card->id()));
  EXPECT_EQ(store->drawers().activeChild(card->id()), nullptr);
}

TEST_F(StoreDrawerTest, ARecordedChildThatIsGoneIsNoActiveChild) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = openShell(*store, folder("api"));
  CockpitSession* child = store->drawers().openChildTerminal(*card);
  CockpitStoreProbe::recordActiveChild(*store, card->id(), QUuid::createUuid());
  EXPECT_EQ(store->drawers().activeChild(card->id()), nullptr) << "no fall-back to " << child->requestedName().toStdString();
}

TEST_F(StoreDrawerTest, PastingASelectionTypesExactlyItIntoTheParent) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* parent = openAgent(*store, folder("api"));
  ASSERT_TRUE(parent && waitForAgent(*parent));
  CockpitSession* child = store->drawers().openChildTerminal(*parent);
  EXPECT_FALSE(store->drawers().pasteSelection(*child)) << "nothing selected";
  EXPECT_FALSE(store->drawers().pasteSelection(*parent)) << "not a child";
  EXPECT_TRUE(debugLog().contains(QStringLiteral("filho=\"%1\"").arg(parent->requestedName())));

  const QString selection = selectScreen(*child);
  ASSERT_FALSE(selection.trimmed().isEmpty());
  ASSERT_TRUE(store->drawers().pasteSelection(*child));
  EXPECT_EQ(store->focus().activeTerminal(), parent->id());
  const auto typed = inputBeforeMarker(*parent);
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(*typed, SelectionPaste::cleaned(selection).toUtf8()) << "without the screen's trailing line ends";
  EXPECT_FALSE(typed->contains('\r'));
  EXPECT_TRUE(debugLog().contains(QStringLiteral("chars=\"%1\"").arg(selection.size())));

  // The pasted line goes first, so that the exit command stands on a line of its own.
  parent->terminal()->send(QByteArrayView("\r/exit 0\r"));
  ASSERT_TRUE(eventually([&] { return !running(*parent); }));
  EXPECT_FALSE(store->drawers().pasteSelection(*child));
  EXPECT_TRUE(debugLog().contains(QStringLiteral("filho=\"rodando\" pai=\"encerrado\"")));
}

TEST_F(StoreDrawerTest, SendingASelectionToTheDrawerOpensAShellWhenTheSelectedOneExited) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = openShell(*store, folder("api"));
  CockpitSession* exited = store->drawers().openChildTerminal(*card);
  exited->terminal()->send(QByteArrayView("exit\r"));
  ASSERT_TRUE(eventually([&] { return !running(*exited); }));
  store->focus().setActiveTerminal(card->id());
  EXPECT_FALSE(store->drawers().sendSelectionToChildTerminal(*card)) << "nothing selected";
  const QString selection = selectScreen(*card);
  ASSERT_FALSE(selection.trimmed().isEmpty());

  ASSERT_TRUE(store->drawers().sendSelectionToChildTerminal(*card));
  ASSERT_EQ(store->registry().children(card->id()).size(), 2);
  CockpitSession* fresh = store->registry().children(card->id()).first();
  EXPECT_NE(fresh, exited);
  EXPECT_EQ(store->focus().activeTerminal(), fresh->id());
  EXPECT_EQ(store->drawers().activeChild(card->id()), fresh);
  EXPECT_TRUE(store->drawers().terminalDrawerOpen().contains(card->id()));
}

TEST_F(StoreDrawerTest, TheSelectionGrabOnlyAppliesToTheDrawerOfTheFullView) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* parent = openAgent(*store, folder("api"));
  ASSERT_TRUE(parent && waitForAgent(*parent));
  CockpitSession* child = store->drawers().openChildTerminal(*parent);
  const QString selection = selectScreen(*child);
  ASSERT_FALSE(selection.trimmed().isEmpty());
  store->focus().setActiveTerminal(child->id());
  EXPECT_FALSE(store->drawers().childTerminalSelectionForPaste().has_value()) << "the grid is shown";
  EXPECT_FALSE(store->drawers().pasteChildSelectionToParent());

  store->layout().setFocused(parent->id());
  const auto grab = store->drawers().childTerminalSelectionForPaste();
  ASSERT_TRUE(grab.has_value());
  EXPECT_EQ(grab->parent, parent);
  EXPECT_EQ(grab->text, selection);
  ASSERT_TRUE(store->drawers().pasteChildSelectionToParent());
  EXPECT_EQ(store->focus().activeTerminal(), parent->id());
  const auto typed = inputBeforeMarker(*parent);
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(*typed, SelectionPaste::cleaned(selection).toUtf8());
}

}  // namespace
