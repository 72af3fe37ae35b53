#include <QRegularExpression>

#include "card/cockpit_session.h"
#include "card/view/focus_aware_terminal_view.h"
#include "store_fixture.h"
#include "kit/debug_log.h"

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
  for (const Case& c : cases) EXPECT_EQ(CockpitStore::suggestChildTerminalName(QStringLiteral("api"), c.taken), c.name);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^api-term-[0-9A-F]{4}$"))
                  .match(CockpitStore::suggestChildTerminalName(QStringLiteral("api"), all))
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
  ASSERT_EQ(store->liveCwd(*parent), folder("elsewhere"));

  CockpitSession* child = store->openChildTerminal(*parent);
  EXPECT_EQ(store->sessions().first(), child);
  EXPECT_EQ(child->requestedName(), QStringLiteral("web-term"));
  EXPECT_EQ(child->cwd(), parent->cwd());
  EXPECT_TRUE(child->program().isShell());
  EXPECT_EQ(child->parentSessionId(), parent->id());
  EXPECT_TRUE(running(*child));
  EXPECT_EQ(store->activeTerminal(), child->id());
  EXPECT_EQ(store->activeChildTerminal().value(parent->id()), child->id());
  EXPECT_TRUE(store->terminalDrawerOpen().contains(parent->id()));
  EXPECT_EQ(writtenSlots().first().toObject().value(QStringLiteral("parentLocalId")).toString(), uuidText(parent->id()));
  EXPECT_EQ(store->openChildTerminal(*parent)->requestedName(), QStringLiteral("web-term2"));
}

TEST_F(StoreDrawerTest, TogglingTheDrawerOpensAShellAndGivesTheKeyboardBack) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = openShell(*store, folder("api"));
  store->toggleTerminalDrawer(card->id());
  ASSERT_EQ(store->children(card->id()).size(), 1);
  CockpitSession* shell = store->children(card->id()).first();
  EXPECT_TRUE(store->terminalDrawerOpen().contains(card->id()));
  EXPECT_EQ(store->activeTerminal(), shell->id());

  store->toggleTerminalDrawer(shell->id());  // a child terminal has no drawer
  EXPECT_TRUE(store->terminalDrawerOpen().contains(card->id()));
  EXPECT_EQ(store->children(shell->id()).size(), 0);
  store->toggleTerminalDrawer(QUuid::createUuid());

  store->toggleTerminalDrawer(card->id());
  EXPECT_FALSE(store->terminalDrawerOpen().contains(card->id()));
  EXPECT_EQ(store->activeTerminal(), card->id());
  EXPECT_TRUE(running(*shell));
  // Opened again: the existing child is selected, no new one.
  store->toggleTerminalDrawer(card->id());
  EXPECT_EQ(store->children(card->id()).size(), 1);
  EXPECT_EQ(store->activeTerminal(), shell->id());
}

TEST_F(StoreDrawerTest, ClosingChildrenMovesTheSelectionAndTheLastOneClosesTheDrawer) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = openShell(*store, folder("api"));
  CockpitSession* c1 = store->openChildTerminal(*card);
  CockpitSession* c2 = store->openChildTerminal(*card);
  CockpitSession* c3 = store->openChildTerminal(*card);
  store->selectChildTerminal(card->id(), c2->id());
  EXPECT_EQ(store->activeChild(card->id()), c2);
  EXPECT_EQ(store->activeTerminal(), c2->id());
  store->selectChildTerminal(card->id(), card->id());  // not a child: nothing happens
  EXPECT_EQ(store->activeChild(card->id()), c2);

  store->closeChildTerminal(*c3);  // not the selected one
  EXPECT_EQ(store->activeChild(card->id()), c2);
  store->closeChildTerminal(*c2);
  EXPECT_EQ(store->activeChild(card->id()), c1);
  EXPECT_TRUE(store->terminalDrawerOpen().contains(card->id()));
  store->closeChildTerminal(*card);  // not a child terminal
  EXPECT_EQ(store->sessions().size(), 2);
  store->closeChildTerminal(*c1);
  EXPECT_FALSE(store->terminalDrawerOpen().contains(card->id()));
  EXPECT_EQ(store->activeChild(card->id()), nullptr);
}

TEST_F(StoreDrawerTest, ARecordedChildThatIsGoneIsNoActiveChild) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = openShell(*store, folder("api"));
  CockpitSession* child = store->openChildTerminal(*card);
  CockpitStoreProbe::recordActiveChild(*store, card->id(), QUuid::createUuid());
  EXPECT_EQ(store->activeChild(card->id()), nullptr) << "no fall-back to " << child->requestedName().toStdString();
}

TEST_F(StoreDrawerTest, PastingASelectionTypesExactlyItIntoTheParent) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* parent = openAgent(*store, folder("api"));
  ASSERT_TRUE(parent && waitForAgent(*parent));
  CockpitSession* child = store->openChildTerminal(*parent);
  EXPECT_FALSE(store->pasteSelection(*child)) << "nothing selected";
  EXPECT_FALSE(store->pasteSelection(*parent)) << "not a child";
  EXPECT_TRUE(debugLog().contains(QStringLiteral("filho=\"%1\"").arg(parent->requestedName())));

  const QString selection = selectScreen(*child);
  ASSERT_FALSE(selection.trimmed().isEmpty());
  ASSERT_TRUE(store->pasteSelection(*child));
  EXPECT_EQ(store->activeTerminal(), parent->id());
  const auto typed = inputBeforeMarker(*parent);
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(*typed, selection.toUtf8());
  EXPECT_FALSE(typed->contains('\r'));
  EXPECT_TRUE(debugLog().contains(QStringLiteral("chars=\"%1\"").arg(selection.size())));

  // The pasted line goes first, so that the exit command stands on a line of its own.
  parent->terminal()->send(QByteArrayView("\r/exit 0\r"));
  ASSERT_TRUE(eventually([&] { return !running(*parent); }));
  EXPECT_FALSE(store->pasteSelection(*child));
  EXPECT_TRUE(debugLog().contains(QStringLiteral("filho=\"rodando\" pai=\"encerrado\"")));
}

TEST_F(StoreDrawerTest, SendingASelectionToTheDrawerOpensAShellWhenTheSelectedOneExited) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* card = openShell(*store, folder("api"));
  CockpitSession* exited = store->openChildTerminal(*card);
  exited->terminal()->send(QByteArrayView("exit\r"));
  ASSERT_TRUE(eventually([&] { return !running(*exited); }));
  store->setActiveTerminal(card->id());
  EXPECT_FALSE(store->sendSelectionToChildTerminal(*card)) << "nothing selected";
  const QString selection = selectScreen(*card);
  ASSERT_FALSE(selection.trimmed().isEmpty());

  ASSERT_TRUE(store->sendSelectionToChildTerminal(*card));
  ASSERT_EQ(store->children(card->id()).size(), 2);
  CockpitSession* fresh = store->children(card->id()).first();
  EXPECT_NE(fresh, exited);
  EXPECT_EQ(store->activeTerminal(), fresh->id());
  EXPECT_EQ(store->activeChild(card->id()), fresh);
  EXPECT_TRUE(store->terminalDrawerOpen().contains(card->id()));
}

TEST_F(StoreDrawerTest, TheSelectionGrabOnlyAppliesToTheDrawerOfTheFullView) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* parent = openAgent(*store, folder("api"));
  ASSERT_TRUE(parent && waitForAgent(*parent));
  CockpitSession* child = store->openChildTerminal(*parent);
  const QString selection = selectScreen(*child);
  ASSERT_FALSE(selection.trimmed().isEmpty());
  store->setActiveTerminal(child->id());
  EXPECT_FALSE(store->childTerminalSelectionForPaste().has_value()) << "the grid is shown";
  EXPECT_FALSE(store->pasteChildSelectionToParent());

  store->setFocused(parent->id());
  const auto grab = store->childTerminalSelectionForPaste();
  ASSERT_TRUE(grab.has_value());
  EXPECT_EQ(grab->parent, parent);
  EXPECT_EQ(grab->text, selection);
  ASSERT_TRUE(store->pasteChildSelectionToParent());
  EXPECT_EQ(store->activeTerminal(), parent->id());
  const auto typed = inputBeforeMarker(*parent);
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(*typed, selection.toUtf8());
}

}  // namespace
