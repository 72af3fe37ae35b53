// The session float over real shell cards and their grid cards: the float's own view of the card's
// terminal while the grid card shows its placeholder, the grid's view back with the same process,
// scrollback and cursor, the close key (here the local one: no display
// server takes a grab offscreen), the float closing when its card goes, re-opening and swapping,
// and the grip, maximise and opacity against a spine the test places.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "actuation/global_hot_keys.h"
#include "card/cockpit_session.h"
#include "card/view/card_terminal_views.h"
#include "card/view/cockpit_card_view.h"
#include "card/view/focus_aware_terminal_view.h"
#include "card/view/session_float_controller.h"
#include "card/view/session_float_grip_view.h"
#include "card/view/session_float_view.h"
#include "card/view/terminal_host.h"
#include "card_view_fixture.h"
#include "kit/desktop_coordinates.h"
#include "support/proc_stat.h"
#include "support/test_env.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/cockpit_layout_state.h"

namespace {

class SessionFloatTest : public CardViewFixture {
 protected:
  void SetUp() override {
    CardViewFixture::SetUp();
    store = makeStore();
    // No layer: the combination is refused, as when another client holds it.
    controller = std::make_unique<SessionFloatController>(CardViewParts::of(*store), [this] { ++reveals; }, &hotKeys);
  }
  void TearDown() override {
    controller.reset();
    CardViewFixture::TearDown();
  }
  CockpitSession* runningShell(const QString& name) {
    CockpitSession* shell = openShell(*store, name);
    if (!shell || !eventually([&] { return shell->terminal() && shell->terminal()->processId() > 0; })) return nullptr;
    return shell;
  }
  static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, key == Qt::Key_Escape ? QStringLiteral("\x1b") : QString());
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &up);
  }
  static void mouse(QWidget* target, QEvent::Type type, QPointF globalPoint, Qt::MouseButtons buttons) {
    const QPointF local = target->mapFromGlobal(globalPoint);
    QMouseEvent event(type, local, globalPoint, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  // The spine on the right edge of the primary screen, opening upward, in bottom-left numbers.
  SessionFloatAnchor rightEdgeSpine(qreal bottom) const {
    const QRectF area = SessionFloatController::fromQt(QGuiApplication::primaryScreen()->availableGeometry())
                            .adjusted(12, 12, -12, -12);
    return {QRectF(area.right() - 48, bottom, 48, 120), OpenDirection::up, CrossAnchor::right, area};
  }

  GlobalHotKeys hotKeys;
  std::unique_ptr<CockpitStore> store;
  std::unique_ptr<SessionFloatController> controller;
  int reveals = 0;
};

TEST_F(SessionFloatTest, TheFloatShowsTheCardThroughItsOwnViewAndTheGridItsPlaceholder) {
  CockpitSession* shell = runningShell("floated");
  ASSERT_NE(shell, nullptr);
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.resize(900, 420);
  card.show();
  card.flush();
  FocusAwareTerminalView* gridView = card.host() ? card.host()->terminal() : nullptr;
  ASSERT_NE(gridView, nullptr);
  const pid_t pid = shell->terminal()->processId();
  shell->terminal()->send("seq 1 80; echo before-$((20+1))\r");
  ASSERT_TRUE(eventually([&] { return screenText(*shell).contains("before-21"); })) << screenText(*shell).toStdString();
  ASSERT_TRUE(eventually([&] { return shell->terminal()->surface().columns() == gridView->viewColumns(); }));

  controller->open(shell->id());
  ASSERT_NE(controller->panel(), nullptr);
  EXPECT_TRUE(controller->panel()->isVisible());
  EXPECT_EQ(store->layout().floatedSessionId(), shell->id());
  FocusAwareTerminalView* floatView = controller->view()->host()->terminal();
  ASSERT_NE(floatView, nullptr);
  EXPECT_NE(floatView, gridView) << "the float makes a view of its own";
  EXPECT_EQ(&floatView->cardTerminal(), shell->terminal());
  EXPECT_EQ(floatView->window(), controller->panel());
  EXPECT_EQ(controller->view()->host()->objectName(), SessionFloatView::terminalIdentity(*shell, 1));
  // No anchor: the bottom-left corner of the primary screen, 500 x 356.
  EXPECT_EQ(controller->panel()->geometry(), QRect(0, int(DesktopCoordinates::primaryBottom()) - 356, 500, 356));
  EXPECT_FALSE(controller->hotKeyRegistered());
  // The grid card keeps its view, hidden behind its placeholder: it takes no input meanwhile.
  ASSERT_TRUE(eventually([&] { return !gridView->isVisible(); }));
  EXPECT_EQ(card.host()->terminal(), gridView);
  EXPECT_EQ(CardTerminalViews::shown(*shell->terminal()), floatView);
  EXPECT_TRUE(eventually([&] { return controller->panel()->focusWidget() == floatView; }));
  EXPECT_FALSE(gridView->hasFocus());
  EXPECT_TRUE(eventually([&] { return shell->terminal()->surface().columns() == floatView->viewColumns(); }))
      << "the pty takes the size of the view on screen";
  EXPECT_NE(floatView->viewColumns(), gridView->viewColumns());

  // Typed into the float, as a person types: the same pty.
  QTest::keyClicks(floatView, "echo typed-$((40+2))\r");
  ASSERT_TRUE(eventually([&] { return screenText(*shell).contains("typed-42"); })) << screenText(*shell).toStdString();
  // Escape alone reaches the shell.
  shell->terminal()->send("cat -v\r");
  // Escape given while the shell still reads the line in its own modes would not be echoed.
  ASSERT_TRUE(eventually([&] { return proctest::foregroundProgram(pid) == QStringLiteral("cat"); }));
  press(floatView, Qt::Key_Escape);
  shell->terminal()->send("\r");
  // The line's echo shows "^[" at once; cat's own copy proves it runs. A Ctrl+C given before cat
  // is the foreground job goes to the shell, and the lines typed after it then reach cat.
  EXPECT_TRUE(eventually([&] { return screenText(*shell).count(QStringLiteral("^[")) >= 2; })) << screenText(*shell).toStdString();
  EXPECT_NE(controller->panel(), nullptr);
  const auto cursorLine = [&] {
    const TerminalSurface& surface = shell->terminal()->surface();
    const auto hold = surface.lock();
    const QPoint cursor = surface.cursorPosition();
    return surface.rowText(cursor.y()).left(cursor.x());
  };
  shell->terminal()->send("\x03");
  // Typed only at the shell's next prompt: what cat had read ahead would be lost with it.
  ASSERT_TRUE(eventually([&] { return cursorLine().trimmed().endsWith(u'#') || cursorLine().trimmed().endsWith(u'$'); }));
  // A line that no program draws again when the size changes (a shell redraws its prompt).
  shell->terminal()->send("printf 'at-%s' cursor; sleep 60\r");
  ASSERT_TRUE(eventually([&] { return cursorLine().endsWith("at-cursor"); })) << screenText(*shell).toStdString();
  const QString beforeReturn = cursorLine();

  // Ctrl+Shift+Escape in the float closes it; the grid's own view shows the card again.
  press(floatView, Qt::Key_Escape, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(controller->panel(), nullptr);
  EXPECT_FALSE(store->layout().floatedSessionId());
  ASSERT_TRUE(eventually([&] { return gridView->isVisible(); }));
  EXPECT_EQ(card.host()->terminal(), gridView);
  ASSERT_TRUE(eventually([&] { return shell->terminal()->surface().columns() == gridView->viewColumns(); }));
  EXPECT_EQ(shell->terminal()->processId(), pid);
  EXPECT_TRUE(screenText(*shell).contains("before-21"));
  EXPECT_TRUE(QString::fromUtf8(shell->terminal()->surface().activeBufferUtf8()).contains(QStringLiteral("\n5\n6\n")))
      << "the scrollback was kept";
  EXPECT_EQ(cursorLine(), beforeReturn) << "the cursor stays after the same character";
  QTest::keyClick(gridView, Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(eventually([&] { return cursorLine().trimmed().endsWith(u'#') || cursorLine().trimmed().endsWith(u'$'); }));
  QTest::keyClicks(gridView, "echo back-$((40+3))\r");
  EXPECT_TRUE(eventually([&] { return screenText(*shell).contains("back-43"); })) << screenText(*shell).toStdString();
}

TEST_F(SessionFloatTest, ClosesItselfWhenItsCardIsClosedOrPutToSleep) {
  for (const bool closing : {true, false}) {
    SCOPED_TRACE(closing ? "close" : "sleep");
    CockpitSession* shell = runningShell(closing ? "closed" : "asleep");
    ASSERT_NE(shell, nullptr);
    controller->open(shell->id());
    ASSERT_NE(controller->panel(), nullptr);
    if (closing)
      store->lifecycle().close(*shell);
    else
      store->lifecycle().sleep(*shell);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->panel(), nullptr);
    EXPECT_FALSE(store->layout().floatedSessionId());
  }
}

TEST_F(SessionFloatTest, OpeningAgainClosesAndAnotherCardTakesThePlace) {
  CockpitSession* first = runningShell("first");
  CockpitSession* second = runningShell("second");
  ASSERT_TRUE(first && second);
  CockpitCardView firstCard(first, CardViewParts::of(*store));
  firstCard.show();

  controller->open(QUuid::createUuid());
  EXPECT_EQ(controller->panel(), nullptr) << "no card has that id";
  controller->open(first->id());
  controller->open(QUuid::createUuid());
  EXPECT_EQ(store->layout().floatedSessionId(), first->id()) << "an unknown id leaves the float open";
  controller->open(first->id());
  EXPECT_EQ(controller->panel(), nullptr);
  EXPECT_FALSE(store->layout().floatedSessionId());

  controller->open(first->id());
  EXPECT_EQ(controller->mountGeneration(), 2);
  controller->view()->opacitySlider()->setValue(controller->view()->opacitySlider()->minimum());
  EXPECT_DOUBLE_EQ(controller->layout().opacity(), 0.4);
  EXPECT_DOUBLE_EQ(controller->panel()->windowOpacity(), 0.4);
  controller->dragResize({0, 0});  // no grip press first: nothing happens
  EXPECT_EQ(controller->layout().cardSize(), SessionFloatLayout::kCardSize);
  controller->toggleMaximize();
  EXPECT_NE(controller->layout().cardSize(), SessionFloatLayout::kCardSize);

  controller->open(second->id());
  EXPECT_EQ(store->layout().floatedSessionId(), second->id());
  EXPECT_EQ(controller->mountGeneration(), 3);
  EXPECT_EQ(controller->layout().cardSize(), SessionFloatLayout::kCardSize);
  EXPECT_DOUBLE_EQ(controller->layout().opacity(), 1.0);
  EXPECT_DOUBLE_EQ(controller->panel()->windowOpacity(), 1.0);
  ASSERT_NE(CardTerminalViews::shown(*second->terminal()), nullptr);
  EXPECT_EQ(CardTerminalViews::shown(*second->terminal())->window(), controller->panel());
  EXPECT_TRUE(eventually([&] { return firstCard.host() && firstCard.host()->terminal()->isVisible(); }));

  controller->view()->openCockpitLink()->setFocus();
  mouse(controller->view()->openCockpitLink(), QEvent::MouseButtonRelease,
        controller->view()->openCockpitLink()->mapToGlobal(QPointF(2, 2)), Qt::NoButton);
  EXPECT_EQ(reveals, 1);
  EXPECT_EQ(controller->panel(), nullptr);
  EXPECT_EQ(store->layout().focused(), second->id()) << "the card opens full-size in the cockpit";
}

TEST_F(SessionFloatTest, FollowsTheSpineUntilTheUserPlacesIt) {
  CockpitSession* shell = runningShell("spine");
  ASSERT_NE(shell, nullptr);
  SessionFloatAnchor spine = rightEdgeSpine(100);
  controller->anchorProvider = [&] { return std::optional<SessionFloatAnchor>(spine); };
  controller->open(shell->id());
  ASSERT_NE(controller->panel(), nullptr);
  EXPECT_EQ(controller->frame(), QRectF(spine.visibleArea.right() - 500, 100, 500, 356));

  spine.spineFrame.moveTop(140);  // y upward: 40 points higher
  controller->relayoutIfNeeded();
  EXPECT_EQ(controller->frame().top(), 140) << "an unplaced float follows the spine";
  QCoreApplication::processEvents();
  EXPECT_FALSE(controller->userPlaced()) << "our own move counted as the user's";

  controller->panel()->move(controller->panel()->pos() - QPoint(50, 0));
  QCoreApplication::processEvents();
  EXPECT_TRUE(controller->userPlaced());
  const QRectF placed = controller->frame();
  spine.spineFrame.moveTop(60);
  controller->relayoutIfNeeded();
  EXPECT_EQ(controller->frame(), placed) << "a placed float stays where the user put it";
  spine.visibleArea.setRight(placed.right() - 100);  // a smaller screen pushes it back inside
  controller->relayoutIfNeeded();
  EXPECT_EQ(controller->frame(), QRectF(placed.left() - 100, placed.top(), 500, 356));
}

TEST_F(SessionFloatTest, GripResizesFromTheTopLeftCornerAndTheHeaderMaximises) {
  CockpitSession* shell = runningShell("grip");
  ASSERT_NE(shell, nullptr);
  controller->open(shell->id());
  ASSERT_NE(controller->panel(), nullptr);
  QWidget* panel = controller->panel();
  panel->move(100, 80);
  QCoreApplication::processEvents();
  const QRect start = panel->geometry();
  SessionFloatGripView* grip = controller->view()->grip();
  const QPointF at = grip->mapToGlobal(QPointF(11, 11));
  mouse(grip, QEvent::MouseButtonPress, at, Qt::LeftButton);
  mouse(grip, QEvent::MouseMove, at + QPointF(60, 40), Qt::LeftButton);
  EXPECT_EQ(panel->geometry(), QRect(start.topLeft(), start.size() + QSize(60, 40)));
  mouse(grip, QEvent::MouseMove, at - QPointF(400, 400), Qt::LeftButton);
  EXPECT_EQ(panel->geometry(), QRect(start.topLeft(), QSize(380, 260))) << "past the smallest size";
  mouse(grip, QEvent::MouseButtonRelease, at - QPointF(400, 400), Qt::NoButton);
  mouse(grip, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
  EXPECT_EQ(panel->geometry(), QRect(start.topLeft(), QSize(500, 356))) << "a double click resets the size";

  QWidget* header = controller->view()->header();
  const QRect before = panel->geometry();
  mouse(header, QEvent::MouseButtonDblClick, header->mapToGlobal(QPointF(4, 4)), Qt::LeftButton);
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(panel->geometry(), available.adjusted(12, 12, -12, -12));
  mouse(header, QEvent::MouseButtonDblClick, header->mapToGlobal(QPointF(4, 4)), Qt::LeftButton);
  EXPECT_EQ(panel->geometry(), before) << "the second double click restores the exact frame";
  EXPECT_TRUE(controller->userPlaced());
}

}  // namespace
