// The cockpit window's keys, Alt gesture and wheel offscreen, through the one application filter:
// events go to the window's QWindow as the platform delivers them, with the times tests choose.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include "card/view/card_terminal_views.h"
#include "card/view/focus_aware_terminal_view.h"
#include "card/cockpit_session.h"
#include "cockpit/view/cockpit_alt_gesture.h"
#include "cockpit/view/cockpit_card_focus.h"
#include "cockpit/view/cockpit_card_grid.h"
#include "cockpit/view/cockpit_key_handler.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_scroll_router.h"
#include "cockpit/view/cockpit_view.h"
#include "cockpit/view/cockpit_window.h"
#include "cockpit/view/cockpit_window_view.h"
#include "alerts/window_watch.h"
#include "cockpit_fixture.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"

namespace {

constexpr auto kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

}  // namespace

class CockpitKeyboardTest : public CockpitFixture {
 protected:
  void SetUp() override {
    CockpitFixture::SetUp();
    controller_ = std::make_unique<CockpitOverlayController>();
    controller_->store().births().pickFolder = [this](const QString&) -> std::optional<QString> {
      if (pickedFolders.isEmpty()) return std::nullopt;
      return pickedFolders.takeFirst();
    };
    controller_->altGesture().altHeld = [this] { return altHeld_; };
    controller_->scrollRouter().altHeld = [this] { return altHeld_; };
    controller_->show(nullptr, nullptr, &watch_, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller_->window()));
    // Beside the workbench's side columns the cards need room for the agent's first lines.
    controller_->window()->resize(1400, 800);
  }
  void TearDown() override {
    controller_.reset();
    CockpitFixture::TearDown();
  }

  CockpitStore& store() { return controller_->store(); }
  QWindow* window() { return controller_->window()->windowHandle(); }

  // Sends one key event to the cockpit's window, a shortcut override first for a press, and says
  // whether it reached the widget with the focus (a consumed key does not).
  bool key(QEvent::Type type, int code, Qt::KeyboardModifiers mods, quint32 scanCode = 0, ulong time = 0,
           bool repeat = false) {
    QWidget* focus = controller_->window()->focusWidget();
    reached_ = false;
    if (focus) focus->installEventFilter(&probe_);
    QKeyEvent event(type, code, mods, scanCode, 0, 0, QString(), repeat);
    event.setTimestamp(time);
    if (type == QEvent::KeyPress && focus) {
      QKeyEvent override(QEvent::ShortcutOverride, code, mods, scanCode, 0, 0, QString(), repeat);
      QApplication::sendEvent(focus, &override);
    }
    QApplication::sendEvent(window(), &event);
    if (focus) focus->removeEventFilter(&probe_);
    return reached_;
  }
  bool press(int code, Qt::KeyboardModifiers mods = Qt::NoModifier, quint32 scanCode = 0) {
    return key(QEvent::KeyPress, code, mods, scanCode);
  }
  void altTap(ulong down, ulong up) {
    key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, 64, down);
    key(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier, 64, up);
  }
  QList<CockpitSession*> shells(int count) {
    for (int i = 0; i < count; ++i) openShell(store(), folder(QStringLiteral("s%1").arg(i)));
    QCoreApplication::processEvents();
    return store().registry().sessions();
  }
  // Cards in the store's navigation order, as the cycle walks it from no card.
  QList<QUuid> navigation() {
    store().focus().setActiveTerminal(std::nullopt);
    QList<QUuid> order;
    for (std::optional<QUuid> id = store().focus().cycle(1); id && !order.contains(*id); id = store().focus().cycle(1)) {
      order.append(*id);
      store().focus().setActiveTerminal(id);
    }
    store().focus().setActiveTerminal(std::nullopt);
    return order;
  }

  class Probe : public QObject {
   public:
    explicit Probe(bool* reached) : reached_(reached) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress) *reached_ = true;
      return false;
    }
    bool* reached_;
  };

  WindowWatch watch_;
  std::unique_ptr<CockpitOverlayController> controller_;
  bool altHeld_ = false;
  bool reached_ = false;
  Probe probe_{&reached_};
};

TEST_F(CockpitKeyboardTest, CtrlShiftSizesEveryTerminalAndStopsAtTheBounds) {
  // No cards: the keys are the window's.
  EXPECT_FALSE(controller_->keys().handle(QKeyEvent(QEvent::KeyPress, Qt::Key_Equal, kCtrlShift), controller_->window(), false));
  const QList<CockpitSession*> cards = shells(2);
  ASSERT_EQ(cards.size(), 2);
  struct Step {
    int key;
    double size;
  };
  for (const Step& step : {Step{Qt::Key_Equal, 12}, Step{Qt::Key_Plus, 13}, Step{Qt::Key_Minus, 12},
                           Step{Qt::Key_Underscore, 11}, Step{Qt::Key_Minus, 10}, Step{Qt::Key_0, 11}}) {
    SCOPED_TRACE(step.key);
    EXPECT_FALSE(press(step.key, kCtrlShift));
    EXPECT_EQ(store().layout().terminalFontSize(), step.size);
    for (CockpitSession* card : cards) EXPECT_EQ(card->terminal()->terminalFont().pointSizeF(), step.size);
    EXPECT_EQ(QSettings().value(CockpitLayoutState::kTerminalFontSizeKey).toDouble(), step.size);
  }
  store().layout().setTerminalFontSize(CockpitLayoutState::kMaxFontSize);
  press(Qt::Key_Equal, kCtrlShift);
  EXPECT_EQ(store().layout().terminalFontSize(), CockpitLayoutState::kMaxFontSize);
  // With Alt, or Ctrl alone, it is no size key.
  EXPECT_TRUE(press(Qt::Key_0, kCtrlShift | Qt::AltModifier));
  EXPECT_EQ(store().layout().terminalFontSize(), CockpitLayoutState::kMaxFontSize);
}

TEST_F(CockpitKeyboardTest, TheLayoutsFirstLevelNamesTheCharacter) {
  shells(1);
  store().layout().setTerminalFontSize(15);
  // Ctrl+Shift+0 reads as ")" on a US layout; the layout's first level of X keycode 19 is "0".
  controller_->setFirstLevelText([](int keycode) -> std::optional<QString> {
    return keycode == 19 ? QStringLiteral("0") : QString();
  });
  press(Qt::Key_ParenRight, kCtrlShift, 19);
  EXPECT_EQ(store().layout().terminalFontSize(), 11);
  // A layer that cannot say leaves the event's own key.
  controller_->setFirstLevelText([](int) -> std::optional<QString> { return std::nullopt; });
  press(Qt::Key_Equal, kCtrlShift, 21);
  EXPECT_EQ(store().layout().terminalFontSize(), 12);
}

TEST_F(CockpitKeyboardTest, ATextFieldKeepsAltAndShiftKeysButNotTheSizeKeys) {
  shells(1);
  auto* field = new QLineEdit(controller_->window());
  field->show();
  field->setFocus();
  ASSERT_EQ(controller_->window()->focusWidget(), field);
  press(Qt::Key_Equal, kCtrlShift);
  EXPECT_EQ(store().layout().terminalFontSize(), 12);
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
  };
  for (const Case& c : {Case{Qt::Key_Tab, Qt::AltModifier}, Case{Qt::Key_Left, Qt::AltModifier},
                        Case{Qt::Key_Return, Qt::ShiftModifier}}) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(press(c.key, c.mods)) << "the field gets it";
  }
}

TEST_F(CockpitKeyboardTest, AltTabAndAltQuoteCycleThroughTheNavigationOrder) {
  shells(3);
  const QList<QUuid> order = navigation();
  ASSERT_EQ(order.size(), 3);
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    quint32 scanCode;
    int step;
  };
  const Case cases[] = {
      {"alt+tab", Qt::Key_Tab, Qt::AltModifier, 23, 1},
      {"alt+shift+tab arrives as backtab", Qt::Key_Backtab, Qt::AltModifier | Qt::ShiftModifier, 23, 1},
      {"alt+apostrophe", Qt::Key_Apostrophe, Qt::AltModifier, 48, -1},
      {"alt+grave", Qt::Key_QuoteLeft, Qt::AltModifier, 0, -1},
      {"the key left of 1", Qt::Key_twosuperior, Qt::AltModifier, 49, -1},
  };
  auto focused = [&] { return store().focus().sessionOwning(controller_->window()->focusWidget()); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller_->cardFocus().focusCard(order[1]);
    ASSERT_TRUE(eventually([&] { return focused() && focused()->id() == order[1]; }));
    EXPECT_FALSE(press(c.key, c.mods, c.scanCode));
    EXPECT_TRUE(eventually([&] { return focused() && focused()->id() == order[(1 + c.step + 3) % 3]; }));
    EXPECT_EQ(store().focus().activeTerminal(), order[(1 + c.step + 3) % 3]);
  }
  // With Ctrl it is no cycle key.
  controller_->cardFocus().focusCard(order[1]);
  ASSERT_TRUE(eventually([&] { return focused() && focused()->id() == order[1]; }));
  EXPECT_TRUE(press(Qt::Key_Tab, Qt::AltModifier | Qt::ControlModifier, 23));
  EXPECT_EQ(store().focus().activeTerminal(), order[1]);
}

TEST_F(CockpitKeyboardTest, WordKeysAndShiftReturnTypeIntoTheFocusedAgent) {
  pickedFolders.append(folder(QStringLiteral("agent")));
  store().births().newSession(AmbrelConfig::off());
  CockpitSession* agent = store().registry().sessions().first();
  ASSERT_TRUE(agent->state().kind == CockpitSession::State::Kind::running);
  const pid_t pid = agent->terminal()->processId();
  ASSERT_TRUE(eventually([&] { return !record(pid).isEmpty() && screenText(*agent).contains("fake-claude ready"); }));
  // No card holds the keyboard: Alt+Left goes on.
  store().focus().setActiveTerminal(std::nullopt);
  controller_->window()->setFocus();
  ASSERT_EQ(controller_->cardFocus().focusedSession(), nullptr);
  EXPECT_FALSE(controller_->keys().handle(QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier),
                                          controller_->window(), false));

  controller_->cardFocus().focusCard(agent->id());
  ASSERT_TRUE(eventually([&] { return controller_->window()->focusWidget() == CardTerminalViews::shown(*agent->terminal()); }));
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"alt+left", Qt::Key_Left, Qt::AltModifier, QByteArray("\x1b" "b")},
      {"alt+right", Qt::Key_Right, Qt::AltModifier, QByteArray("\x1b" "f")},
      {"alt+backspace", Qt::Key_Backspace, Qt::AltModifier, QByteArray("\x1b\x7f")},
      {"alt+delete", Qt::Key_Delete, Qt::AltModifier, QByteArray("\x1b" "d")},
      {"shift+return", Qt::Key_Return, Qt::ShiftModifier, QByteArray("\x1b\r")},
      {"ctrl+shift+return", Qt::Key_Return, kCtrlShift, QByteArray("\r")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store().focus().setSelectionMode(true);
    const std::optional<QByteArray> before = inputBeforeMarker(*agent);
    ASSERT_TRUE(before.has_value());
    press(c.key, c.mods);
    const std::optional<QByteArray> after = inputBeforeMarker(*agent);
    ASSERT_TRUE(after.has_value());
    // Everything since the previous marker (Ctrl-A) is this key's.
    EXPECT_EQ(after->mid(before->size() + 1), c.bytes);
    EXPECT_EQ(store().focus().selectionMode(), c.mods == kCtrlShift) << "typing leaves card selection";
  }
}

TEST_F(CockpitKeyboardTest, TwoQuickAltTapsEnterCardSelectionByTheEventsTimes) {
  shells(2);
  const QList<QUuid> order = navigation();
  struct Case {
    const char* name;
    QList<std::pair<ulong, ulong>> taps;  // press and release times, in ms
    bool selects;
  };
  const Case cases[] = {
      {"releases 0.35 s apart", {{1000, 1100}, {1300, 1450}}, true},
      {"releases 0.45 s apart", {{1000, 1100}, {1400, 1550}}, false},
      {"a 0.3 s tap forgets the earlier one", {{1000, 1100}, {1150, 1450}, {1500, 1600}}, false},
      {"a long tap, then two quick ones", {{1000, 1400}, {1450, 1500}, {1600, 1700}}, true},
      {"across the 32-bit wrap", {{0xffffff00ul, 0xffffff80ul}, {0xffffffe0ul, 0x40ul}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store().focus().setSelectionMode(false);
    store().focus().setActiveTerminal(std::nullopt);
    controller_->window()->setFocus();
    controller_->altGesture().reset();
    for (const auto& [down, up] : c.taps) altTap(down, up);
    EXPECT_EQ(store().focus().selectionMode(), c.selects);
    // No card had the keyboard: the first of the navigation order gets it.
    EXPECT_EQ(store().focus().activeTerminal(), c.selects ? std::optional<QUuid>(order.first()) : std::nullopt);
  }
}

TEST_F(CockpitKeyboardTest, AHeldAltShowsTheScrollOverlayUntilAKeyOrTheRelease) {
  shells(1);
  altHeld_ = true;
  key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, 64, 1000);
  EXPECT_TRUE(eventually([&] { return store().focus().optionScrollOverlay(); }));
  // A key typed with Alt hides it, and the release then is no tap.
  key(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier, 53, 1100);
  EXPECT_FALSE(store().focus().optionScrollOverlay());
  key(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier, 64, 1150);
  altTap(1200, 1250);
  EXPECT_FALSE(store().focus().selectionMode()) << "the modifier release counted as a tap";
  // Released before 0.4 s: no overlay, whatever the timer does later.
  altHeld_ = false;
  key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, 64, 5000);
  EXPECT_TRUE(controller_->altGesture().holdPending());
  EXPECT_TRUE(eventually([&] { return !controller_->altGesture().holdPending(); }));
  EXPECT_FALSE(store().focus().optionScrollOverlay()) << "Alt was no longer down on the system";
}

TEST_F(CockpitKeyboardTest, CardSelectionMovesWithArrowsAndEndsOnAnyOtherKey) {
  store().focus().setGridColumns(2);
  shells(3);
  controller_->window()->resize(900, 700);
  QCoreApplication::processEvents();
  const QList<QUuid> order = navigation();
  ASSERT_EQ(order.size(), 3);
  auto holdsKeyboard = [&](const QUuid& id) {
    controller_->cardFocus().focusCard(id);
    return eventually([&] {
      const CockpitSession* owner = store().focus().sessionOwning(controller_->window()->focusWidget());
      return owner && owner->id() == id;
    });
  };
  store().focus().setSelectionMode(true);
  ASSERT_TRUE(holdsKeyboard(order[0]));
  EXPECT_FALSE(press(Qt::Key_Up));
  EXPECT_EQ(store().focus().activeTerminal(), order[0]) << "the top row has nothing above";
  EXPECT_TRUE(store().focus().selectionMode());
  ASSERT_TRUE(holdsKeyboard(order[1]));
  EXPECT_FALSE(press(Qt::Key_Down));
  EXPECT_TRUE(eventually([&] { return store().focus().activeTerminal() == order[2]; }))
      << "nothing below the top right card: the last card";
  EXPECT_TRUE(store().focus().selectionMode());
  EXPECT_FALSE(press(Qt::Key_Return));
  EXPECT_FALSE(store().focus().selectionMode());
  store().focus().setSelectionMode(true);
  EXPECT_FALSE(press(Qt::Key_Escape));
  EXPECT_FALSE(store().focus().selectionMode());
  store().focus().setSelectionMode(true);
  EXPECT_TRUE(press(Qt::Key_X)) << "a letter leaves the mode and is typed";
  EXPECT_FALSE(store().focus().selectionMode());
}

TEST_F(CockpitKeyboardTest, TheWheelGoesToTheGridWithAltAndToTheTerminalWithout) {
  shells(6);
  controller_->window()->resize(700, 420);
  QCoreApplication::processEvents();
  CockpitCardGrid* grid = controller_->windowView()->findChild<CockpitView*>()->grid();
  ASSERT_TRUE(eventually([&] {
    QCoreApplication::processEvents();
    return grid->verticalScrollBar()->maximum() > 0;
  }));
  QWidget* terminal = nullptr;
  for (CockpitSession* card : store().registry().sessions())
    if (QWidget* shown = CardTerminalViews::shown(*card->terminal())) terminal = shown;
  ASSERT_NE(terminal, nullptr);
  const QPointF at = terminal->mapTo(controller_->window(), QPointF(terminal->rect().center()));
  auto wheel = [&](QPoint delta, Qt::KeyboardModifiers mods, Qt::ScrollPhase phase = Qt::NoScrollPhase) {
    QWheelEvent event(at, controller_->window()->mapToGlobal(at), QPoint(), delta, Qt::NoButton, mods, phase, false);
    QApplication::sendEvent(window(), &event);
  };
  QScrollBar* bar = grid->verticalScrollBar();
  bar->setValue(0);
  // Qt's X11 plugin reports an Alt+wheel down as a horizontal step.
  wheel(QPoint(-120, 0), Qt::AltModifier);
  EXPECT_GT(bar->value(), 0);
  const int afterAlt = bar->value();
  wheel(QPoint(0, -120), Qt::NoModifier);
  EXPECT_EQ(bar->value(), afterAlt) << "without Alt the terminal has the wheel";
  store().focus().setOptionScrollOverlay(true);
  wheel(QPoint(0, 120), Qt::NoModifier);
  EXPECT_LT(bar->value(), afterAlt) << "the overlay wants the grid";
  store().focus().setOptionScrollOverlay(false);

  // A gesture that began on the terminal is the grid's once Alt is held, to its end.
  bar->setValue(0);
  wheel(QPoint(0, -120), Qt::NoModifier, Qt::ScrollBegin);
  EXPECT_EQ(bar->value(), 0);
  altHeld_ = true;
  wheel(QPoint(0, -120), Qt::NoModifier, Qt::ScrollUpdate);
  const int taken = bar->value();
  EXPECT_GT(taken, 0);
  altHeld_ = false;
  wheel(QPoint(0, -120), Qt::NoModifier, Qt::ScrollMomentum);
  EXPECT_GT(bar->value(), taken) << "the grid keeps the gesture";
  wheel(QPoint(0, 0), Qt::NoModifier, Qt::ScrollEnd);
  const int ended = bar->value();
  wheel(QPoint(0, -120), Qt::NoModifier, Qt::ScrollBegin);
  EXPECT_EQ(bar->value(), ended) << "the next gesture starts without the grid";
}

TEST_F(CockpitKeyboardTest, CtrlShiftJTogglesADrawerAndNeverReachesTheTerminal) {
  const QList<CockpitSession*> cards = shells(2);
  CockpitSession* card = cards.first();
  const auto drawerOpen = [&](const CockpitSession* of) { return store().drawers().terminalDrawerOpen().contains(of->id()); };
  // No card in full view: the card whose terminal has the keyboard gets its drawer, and the key
  // never reaches that terminal (Ctrl+J would type a line feed there).
  store().focus().setActiveTerminal(card->id());
  EXPECT_FALSE(press(Qt::Key_J, kCtrlShift));
  EXPECT_TRUE(drawerOpen(card));
  EXPECT_FALSE(drawerOpen(cards.last()));
  // Typed in the drawer's own terminal, the key closes the drawer it lives in.
  CockpitSession* child = store().drawers().openChildTerminal(*card);
  ASSERT_NE(child, nullptr);
  store().focus().setActiveTerminal(child->id());
  EXPECT_FALSE(press(Qt::Key_J, kCtrlShift));
  EXPECT_FALSE(drawerOpen(card));
  // The card in full view wins over the keyboard's card.
  store().focus().setActiveTerminal(cards.last()->id());
  store().layout().enterFullView(card->id());
  EXPECT_FALSE(press(Qt::Key_J, kCtrlShift));
  EXPECT_TRUE(drawerOpen(card));
  EXPECT_FALSE(drawerOpen(cards.last()));
  press(Qt::Key_J, kCtrlShift);
  EXPECT_FALSE(drawerOpen(card));
  // With Alt it is another key, left to the terminal.
  EXPECT_FALSE(controller_->keys().handle(QKeyEvent(QEvent::KeyPress, Qt::Key_J, kCtrlShift | Qt::AltModifier),
                                          controller_->window(), false));
  // A child terminal in full view has no drawer of its own: the key is still kept from it.
  store().layout().setFocused(child->id());
  EXPECT_FALSE(press(Qt::Key_J, kCtrlShift));
  EXPECT_FALSE(drawerOpen(card));
}
