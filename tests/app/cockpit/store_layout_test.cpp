#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "card/cockpit_session.h"
#include "card/view/focus_aware_terminal_view.h"
#include "card/view/terminal_keyboard.h"
#include "kit/debug_log.h"
#include "store_fixture.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"

namespace {

using Holder = CockpitPoll::PollHolder;
using Move = CardFocus::Move;
using Layout = CockpitLayout;
using Density = CockpitDensity;

class StoreLayoutTest : public StoreFixture {
 protected:
  // Cards restored asleep, one per name, all in `cwd` (or $HOME/w/api).
  std::unique_ptr<CockpitStore> storeWithCards(const QStringList& cardNames, const QStringList& folders = {}) {
    QJsonArray slots;
    for (qsizetype i = 0; i < cardNames.size(); ++i)
      slots.append(QJsonObject{{"cwd", folders.value(i, folder("api"))}, {"name", cardNames[i]}});
    writeCockpit({{"slots", slots}});
    auto store = makeStore();
    restore(*store);
    EXPECT_TRUE(tick(*store));  // the card index
    return store;
  }

  static QStringList order(const CockpitStore& store) {
    QStringList result;
    for (const CockpitSession* session : store.registry().sessions()) result.append(session->requestedName());
    return result;
  }

  static QString debugLog() { return QString::fromUtf8(testenv::readFile(DebugLog::logFile())); }
};

TEST(StoreGridPlan, PlansFollowTheLayoutDensityAndContainer) {
  struct Case {
    Layout layout;
    Density density;
    QSizeF size;
    CockpitLayoutState::GridPlan plan;
  };
  const Case cases[] = {
      {Layout::dynamic, Density::four, {1200, 800}, {4, 191, 291}},
      {Layout::dynamic, Density::three, {1200, 800}, {3, 258, 392}},
      {Layout::dynamic, Density::six, {1200, 800}, {6, 160, 190}},
      {Layout::dynamic, Density::three, {3000, 900}, {6, 292, 490}},
      {Layout::dynamic, Density::six, {300, 800}, {1, 191, 300}},
      {Layout::dynamic, Density::three, {300, 800}, {1, 191, 300}},
      {Layout::four, Density::four, {1000, 300}, {2, 160, 494}},
      {Layout::four, Density::four, {1000, 812}, {2, 400, 494}},
      {Layout::two, Density::four, {1000, 700.5}, {2, 700, 494}},
      {Layout::one, Density::four, {0, 0}, {1, 160, 1}},
      {Layout::one, Density::four, {qQNaN(), 900}, {1, 900, 1}},
  };
  for (const Case& c : cases) {
    const auto plan = CockpitLayoutState::plan(c.layout, c.density, c.size, 12);
    EXPECT_EQ(plan.columns, c.plan.columns) << c.size.width() << "x" << c.size.height();
    EXPECT_DOUBLE_EQ(plan.cardWidth, c.plan.cardWidth) << c.size.width() << "x" << c.size.height();
    EXPECT_DOUBLE_EQ(plan.cardHeight, c.plan.cardHeight) << c.size.width() << "x" << c.size.height();
  }
}

TEST_F(StoreLayoutTest, CycleAndNeighborWalkTheGridOrder) {
  CockpitStore store;
  QList<QUuid> ids;
  for (int i = 0; i < 7; ++i) ids.append(QUuid::createUuid());
  store.focus().setVisibleOrder(ids);
  store.focus().setGridColumns(3);
  EXPECT_EQ(store.focus().cycle(1), ids.first()) << "no active terminal";
  EXPECT_EQ(store.focus().cycle(-1), ids.last());
  EXPECT_EQ(store.focus().neighbor(Move::down), ids.first());
  EXPECT_EQ(store.focus().cycle(0), std::nullopt);

  struct Step {
    int from;
    std::optional<int> cycle1, cycleMinus1, cycle5, left, right, up, down;
  };
  const Step steps[] = {
      {0, 1, 6, 5, std::nullopt, 1, std::nullopt, 3},
      {4, 5, 3, 2, 3, 5, 1, 6},  // card 5 reaches card 7 of the short last row
      {5, 6, 4, 3, 4, 6, 2, 6},
      {6, 0, 5, 4, 5, std::nullopt, 3, std::nullopt},
  };
  const auto id = [&](std::optional<int> index) { return index ? std::optional<QUuid>(ids[*index]) : std::nullopt; };
  for (const Step& s : steps) {
    store.focus().setActiveTerminal(ids[s.from]);
    EXPECT_EQ(store.focus().cycle(1), id(s.cycle1)) << s.from;
    EXPECT_EQ(store.focus().cycle(-1), id(s.cycleMinus1)) << s.from;
    EXPECT_EQ(store.focus().cycle(5), id(s.cycle5)) << s.from;
    EXPECT_EQ(store.focus().neighbor(Move::left), id(s.left)) << s.from;
    EXPECT_EQ(store.focus().neighbor(Move::right), id(s.right)) << s.from;
    EXPECT_EQ(store.focus().neighbor(Move::up), id(s.up)) << s.from;
    EXPECT_EQ(store.focus().neighbor(Move::down), id(s.down)) << s.from;
  }
  // Among three, five steps from the first land on the third.
  store.focus().setVisibleOrder(ids.mid(0, 3));
  store.focus().setActiveTerminal(ids[0]);
  EXPECT_EQ(store.focus().cycle(5), ids[2]);
  store.focus().setVisibleOrder({});
  EXPECT_EQ(store.focus().cycle(1), std::nullopt);
  EXPECT_EQ(store.focus().neighbor(Move::right), std::nullopt);
}

TEST_F(StoreLayoutTest, MoveTakesTheTargetsPlace) {
  struct Case {
    int from, to;
    QStringList order;
  };
  const Case cases[] = {
      {0, 2, {"B", "C", "A"}},
      {2, 0, {"C", "A", "B"}},
      {1, 1, {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    auto store = storeWithCards({"A", "B", "C"});
    const QUuid id = store->registry().sessions().at(c.from)->id();
    const QUuid to = store->registry().sessions().at(c.to)->id();
    store->lifecycle().move(id, to);
    EXPECT_EQ(order(*store), c.order) << c.from << "->" << c.to;
    store->lifecycle().move(id, QUuid::createUuid());
    EXPECT_EQ(order(*store), c.order);
  }
}

TEST_F(StoreLayoutTest, ReorderStaysWithinOneFolderAndOneParent) {
  const QString api = folder("api");
  const QString link = testenv::home() + QStringLiteral("/w/api-link");
  ASSERT_TRUE(QFile::link(api, link));
  const QString web = folder("web");
  struct Case {
    QStringList folders;
    int id, target;
    bool after, moved;
    QStringList order;
  };
  const Case cases[] = {
      {{api, api, api}, 0, 2, false, true, {"B", "A", "C"}},
      {{api, api, api}, 0, 2, true, true, {"B", "C", "A"}},
      {{api, link, api}, 1, 0, false, true, {"B", "A", "C"}},
      {{api, web, api}, 1, 0, false, false, {"A", "B", "C"}},
      {{api, api, api}, 1, 1, false, false, {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    auto store = storeWithCards({"A", "B", "C"}, c.folders);
    const QUuid id = store->registry().sessions().at(c.id)->id();
    const QUuid target = store->registry().sessions().at(c.target)->id();
    QSignalSpy persisted(&store->persistence().prefs(), &CockpitPrefs::slotsChanged);
    EXPECT_EQ(store->lifecycle().reorderSession(id, target, c.after), c.moved) << c.id << "->" << c.target;
    EXPECT_EQ(order(*store), c.order);
    EXPECT_EQ(persisted.count(), c.moved ? 1 : 0);
  }
  auto store = storeWithCards({"A"});
  EXPECT_FALSE(store->lifecycle().reorderSession(store->registry().sessions().at(0)->id(), QUuid::createUuid(), false));
}

TEST_F(StoreLayoutTest, ChildTerminalsReorderOnlyAmongTheirSiblings) {
  const QString api = folder("api");
  const QString web = folder("web");
  writeCockpit({{"slots", QJsonArray{
                              QJsonObject{{"cwd", api}, {"name", "P"}, {"localId", "P"}},
                              QJsonObject{{"cwd", api}, {"name", "Q"}},
                              QJsonObject{{"cwd", api}, {"name", "c1"}, {"program", "shell"}, {"parentLocalId", "P"}},
                              QJsonObject{{"cwd", web}, {"name", "c2"}, {"program", "shell"}, {"parentLocalId", "P"}},
                          }}});
  auto store = makeStore();
  restore(*store);
  ASSERT_TRUE(tick(*store));
  ASSERT_EQ(order(*store), (QStringList{"P", "Q", "c1", "c2"}));
  const auto idOf = [&](int i) { return store->registry().sessions().at(i)->id(); };
  EXPECT_FALSE(store->lifecycle().reorderSession(idOf(2), idOf(1), false)) << "a child among the top-level cards";
  EXPECT_TRUE(store->lifecycle().reorderSession(idOf(3), idOf(2), false)) << "siblings in different folders";
  EXPECT_EQ(order(*store), (QStringList{"P", "Q", "c2", "c1"}));
}

TEST_F(StoreLayoutTest, RevealBumpsItsTokenEveryTime) {
  CockpitStore store;
  const QUuid id = QUuid::createUuid();
  QSignalSpy target(&store.layout(), &CockpitLayoutState::revealTargetChanged);
  store.layout().reveal(id);
  store.layout().reveal(id);
  store.layout().reveal(std::nullopt);
  EXPECT_EQ(store.layout().revealToken(), 2);
  EXPECT_EQ(store.layout().revealTarget(), id);
  EXPECT_EQ(target.count(), 1);
}

TEST_F(StoreLayoutTest, TheFontSizeIsClampedStoredAndGivenToEveryTerminal) {
  auto store = storeWithCards({"A", "B"});
  QSignalSpy changed(&store.get()->layout(), &CockpitLayoutState::terminalFontSizeChanged);
  store->layout().setTerminalFontSize(30);
  EXPECT_EQ(store->layout().terminalFontSize(), 24);
  EXPECT_EQ(QSettings().value(CockpitLayoutState::kTerminalFontSizeKey).toDouble(), 24);
  for (const CockpitSession* session : store->registry().sessions())
    EXPECT_EQ(session->terminal()->terminalFont().pointSizeF(), 24);
  store->layout().setTerminalFontSize(25);
  EXPECT_EQ(changed.count(), 1);
  store->layout().setTerminalFontSize(2);
  EXPECT_EQ(store->layout().terminalFontSize(), 8);
  EXPECT_EQ(CockpitStore().layout().terminalFontSize(), 8) << "the next store starts from the stored size";
}

TEST_F(StoreLayoutTest, TheLayoutAndDensityPersistOnlyOnChange) {
  auto store = storeWithCards({"A"});
  QSignalSpy written(&store->persistence().prefs(), &CockpitPrefs::slotsChanged);
  const quint64 before = cockpitInode();
  store->layout().setLayout(store->layout().layout());
  store->layout().setDensity(store->layout().density());
  EXPECT_EQ(cockpitInode(), before);
  store->layout().setDensity(Density::six);
  EXPECT_NE(cockpitInode(), before);
  EXPECT_EQ(QJsonDocument::fromJson(cockpitBytes()).object().value("density").toInt(), 3);
}

TEST_F(StoreLayoutTest, FullViewAndTheFloatLoanMoveFocusAndTheActiveTerminal) {
  auto store = storeWithCards({"A", "B"});
  const QUuid a = store->registry().sessions().at(0)->id();
  const QUuid b = store->registry().sessions().at(1)->id();
  store->focus().setSelectionMode(true);
  store->layout().loanTerminalToFloat(a);
  EXPECT_TRUE(store->layout().isTerminalFloated(a));
  EXPECT_EQ(store->focus().activeTerminal(), a);
  EXPECT_FALSE(store->focus().selectionMode());
  EXPECT_EQ(store->layout().focused(), std::nullopt);
  store->layout().loanTerminalToFloat(QUuid::createUuid());
  EXPECT_TRUE(store->layout().isTerminalFloated(a));

  store->focus().setSelectionMode(true);
  store->layout().enterFullView(b);
  EXPECT_EQ(store->layout().focused(), b);
  EXPECT_EQ(store->focus().activeTerminal(), b);
  EXPECT_FALSE(store->layout().isTerminalFloated(a));
  EXPECT_FALSE(store->focus().selectionMode());
  store->layout().enterFullView(a);
  store->layout().enterFullView(QUuid::createUuid());
  EXPECT_EQ(store->layout().focused(), a);
  const QString log = debugLog();
  const qsizetype grade = log.indexOf(QStringLiteral("session=\"B\" origem=\"grade\""));
  const qsizetype other = log.indexOf(QStringLiteral("session=\"A\" origem=\"outra sessao em tela cheia\""));
  EXPECT_GE(grade, 0) << log.toStdString();
  EXPECT_GT(other, grade) << log.toStdString();
}

// The keyboard hand-off, on a shown and activated window.
class StoreKeyboardTest : public StoreLayoutTest {
 protected:
  // With the widget hand-off installed, as the cockpit window installs it.
  std::unique_ptr<CockpitStore> keyboardStore(const QStringList& cardNames) {
    auto store = storeWithCards(cardNames);
    store->focus().giveKeyboard = &TerminalKeyboard::give;
    return store;
  }
  void mount(CockpitSession& card) {
    window_ = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window_.get());
    field_ = new QLineEdit(window_.get());
    column->addWidget(field_);
    view_ = new FocusAwareTerminalView(*card.terminal(), window_.get());
    column->addWidget(view_);
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  void TearDown() override {
    window_.reset();
    StoreLayoutTest::TearDown();
  }
  std::unique_ptr<QWidget> window_;
  QLineEdit* field_ = nullptr;
  QPointer<FocusAwareTerminalView> view_;  // the card's view in the window
};

TEST_F(StoreKeyboardTest, FullViewGivesTheTerminalTheKeyboardUnlessATextFieldHasIt) {
  auto store = keyboardStore({"A", "B"});
  CockpitSession* a = store->registry().sessions().at(0);
  mount(*a);
  field_->setFocus();
  ASSERT_EQ(window_->focusWidget(), field_);
  store->layout().enterFullView(a->id());
  QTest::qWait(50);
  EXPECT_EQ(window_->focusWidget(), field_) << "an editable text field keeps the keyboard";

  field_->setReadOnly(true);
  store->layout().enterFullView(a->id());
  EXPECT_TRUE(eventually([&] { return window_->focusWidget() == view_.data(); }));
  EXPECT_EQ(store->focus().activeTerminal(), a->id());
}

TEST_F(StoreKeyboardTest, AWokenCardTakesTheKeyboard) {
  auto store = keyboardStore({"A"});
  CockpitSession* a = store->registry().sessions().at(0);
  ASSERT_TRUE(a->isDeferred());
  mount(*a);
  field_->setReadOnly(true);  // focused, as the sleeping list is when its line is clicked
  field_->setFocus();
  ASSERT_EQ(window_->focusWidget(), field_);
  store->restore().wakeIfNeeded(a->id());
  EXPECT_TRUE(eventually([&] { return window_->focusWidget() == view_.data(); }));
}

TEST_F(StoreKeyboardTest, AnUnmountedTerminalGivesUpAfterThreeTries) {
  auto store = keyboardStore({"A"});
  CockpitSession* a = store->registry().sessions().at(0);
  store->layout().enterFullView(a->id());
  const QString giveUp = QStringLiteral("cockpit_teclado_desistiu session=\"A\" motivo=\"sem janela\"");
  EXPECT_TRUE(eventually([&] { return debugLog().contains(giveUp); }));
  // No try is left: mounting it now hands it nothing.
  mount(*a);
  QTest::qWait(50);
  EXPECT_NE(window_->focusWidget(), view_.data());
  EXPECT_EQ(debugLog().count(giveUp), 1);
}

TEST_F(StoreKeyboardTest, ACardGoneBetweenTwoTriesIsSkipped) {
  auto store = keyboardStore({"A"});
  CockpitSession* a = store->registry().sessions().at(0);
  QPointer<CockpitSession> watched(a);
  store->layout().enterFullView(a->id());
  QCoreApplication::processEvents();  // the first try: no window yet
  store->terminateAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(watched.isNull());
  QTest::qWait(50);  // the remaining tries find no card
  EXPECT_FALSE(debugLog().contains(QStringLiteral("cockpit_teclado_desistiu")));
}

}  // namespace
