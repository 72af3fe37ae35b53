// The small controls of rows and panes: icon button, disclosure, row menu, toolbar button and
// their shared look, hints and cursors.
#include <gtest/gtest.h>

#include <QMenu>

#include "navigation/view/navigator_disclosure.h"
#include "kit/widgets/icon_button.h"
#include "navigation/view/navigator_action_button.h"
#include "navigation/view/navigator_row_menu.h"
#include "navigation/view/navigator_toolbar_button.h"
#include "navigation_test_support.h"
#include "kit/widgets/symbols.h"

namespace {

using navtest::colorDistance;

class NavigatorControlsTest : public navtest::NavigatorTest {
 protected:
  int glyphMismatch(QWidget* widget, const QColor& groundColour, const QColor& expected) {
    return navtest::glyphMismatch(shot(), QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size()),
                                  groundColour, expected);
  }
  QColor at(QWidget* widget, QPoint local) { return shot().pixelColor(widget->mapTo(window.get(), local)); }
  // A bubble on screen from some row, to see who closes it.
  void showSomeHint() {
    center().hover("sess:other", 0, std::nullopt, "other", {1, 1});
    clock.advanceSeconds(2);
    ASSERT_TRUE(center().payload());
  }
};

TEST_F(NavigatorControlsTest, TheNavigatorSymbolsAreKnown) {
  for (const char* name : {"ellipsis", "chevron.right", "chevron.down", "line.3.horizontal", "arrow.triangle.branch"})
    EXPECT_TRUE(Symbols::known(name)) << name;
}

TEST_F(NavigatorControlsTest, IconButtonTintHoverHintAndClick) {
  host(200, 100);
  const QColor groundColour = Theme::Colors::background();
  IconButton* plain = NavigatorActionButton::make({"stop", "xmark", "", {}, {}}, window.get());
  plain->move(10, 10);
  IconButton* tinted = NavigatorActionButton::make({"pin", "plus", "Pin", Theme::Colors::alarm, {}}, window.get());
  tinted->move(60, 10);
  plain->show();
  tinted->show();

  EXPECT_LE(glyphMismatch(plain, groundColour, Theme::Colors::textTertiary()), 12);
  moveTo(plain, QPoint(10, 10));
  EXPECT_TRUE(plain->hovering());
  EXPECT_LE(glyphMismatch(plain, navtest::blend(groundColour, Theme::Colors::rowFill()), Theme::Colors::textPrimary()),
            12);
  EXPECT_LE(colorDistance(at(plain, QPoint(1, 10)), navtest::blend(groundColour, Theme::Colors::rowFill())), 3);
  // An empty hint gives no hint at all.
  EXPECT_EQ(plain->hintId(), "act:stop");
  EXPECT_FALSE(center().armedId());

  // A tint holds under the pointer, on the hover ground.
  moveTo(tinted, QPoint(10, 10));
  EXPECT_LE(glyphMismatch(tinted, navtest::blend(groundColour, Theme::Colors::rowFill()), Theme::Colors::alarm()), 12);
  EXPECT_LE(colorDistance(at(tinted, QPoint(1, 10)), navtest::blend(groundColour, Theme::Colors::rowFill())), 3);
  EXPECT_EQ(center().armedId(), "act:pin");
  EXPECT_EQ(center().armedPriority(), 10);

  // A click closes an open hint before the action runs, with or without a hint of its own.
  bool shownWhenRun = true;
  int runs = 0;
  NavigatorActionButton::bind(*plain, {"stop", "xmark", "", {}, [&] {
                                  ++runs;
                                  shownWhenRun = center().payload().has_value();
                                }});
  moveAway(window.get());
  showSomeHint();
  click(plain, QPoint(10, 10));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(shownWhenRun);
  moveAway(window.get());
}

TEST_F(NavigatorControlsTest, DisclosureVisibleAndHidden) {
  host(200, 100);
  int toggles = 0;
  bool shownWhenRun = true;
  auto* chevron = new NavigatorDisclosure(false, false, [&] {
    ++toggles;
    shownWhenRun = center().payload().has_value();
  }, window.get());
  chevron->move(20, 20);
  chevron->show();
  EXPECT_EQ(chevron->width(), 14);
  EXPECT_EQ(chevron->height(), 20);
  showSomeHint();
  click(chevron, QPoint(7, 10));
  EXPECT_EQ(toggles, 1);
  EXPECT_FALSE(shownWhenRun);
  EXPECT_TRUE(NavigatorCursorStack::shared().depth() == 1);  // the pointing hand while over it
  moveAway(window.get());
  EXPECT_EQ(NavigatorCursorStack::shared().depth(), 0);

  // Hidden: still 14 wide, draws nothing, no hover, no cursor, no action.
  chevron->setState(true, true);
  EXPECT_EQ(chevron->width(), 14);
  moveTo(chevron, QPoint(7, 10));
  EXPECT_FALSE(chevron->hovering());
  EXPECT_EQ(NavigatorCursorStack::shared().depth(), 0);
  showSomeHint();
  click(chevron, QPoint(7, 10));
  EXPECT_EQ(toggles, 1);
  EXPECT_TRUE(center().payload());
  const QImage image = shot();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 14; ++x)
      ASSERT_LE(colorDistance(image.pixelColor(chevron->mapTo(window.get(), QPoint(x, y))), Theme::Colors::background()),
                3);
  moveAway(window.get());
}

TEST_F(NavigatorControlsTest, RowMenuOpensItsBuilderWithoutTouchingHints) {
  host(200, 100);
  int builds = 0;
  auto* button = new NavigatorRowMenu("sess:a", [&](QMenu& menu) {
    ++builds;
    menu.addAction("Rename");
    menu.addAction("Close");
  }, window.get());
  button->move(10, 10);
  button->show();
  EXPECT_EQ(button->size(), QSize(25, 21));
  EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
  showSomeHint();
  moveTo(button, QPoint(12, 10));
  EXPECT_TRUE(button->hovering());
  QTimer::singleShot(0, [&] {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      EXPECT_EQ(popup->actions().size(), 2);
      popup->close();
    }
  });
  click(button, QPoint(12, 10));
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(center().payload());  // the menu leaves hints alone
  moveAway(window.get());
}

TEST_F(NavigatorControlsTest, ToolbarButtonSizesColoursAndHint) {
  host(200, 100);
  auto* big = new NavigatorToolbarButton("plus", "New", QString("Title"), 24, false, {}, window.get());
  auto* small = new NavigatorToolbarButton("folder", "Open", std::nullopt, 22, false, {}, window.get());
  bool active = false;
  auto* on = new NavigatorToolbarButton("sidebar.left", "Side", std::nullopt, 24, true, [&] { active = true; },
                                        window.get());
  big->move(0, 0);
  small->move(40, 0);
  on->move(80, 0);
  for (QWidget* w : {static_cast<QWidget*>(big), static_cast<QWidget*>(small), static_cast<QWidget*>(on)}) w->show();
  EXPECT_DOUBLE_EQ(big->glyphSize(), 12);
  EXPECT_DOUBLE_EQ(small->glyphSize(), 11);
  EXPECT_EQ(big->hintId(), "tb:plus:New");
  const QColor rest = Theme::Colors::background();
  const QColor hovered = navtest::blend(rest, Theme::Colors::rowFill());
  EXPECT_LE(glyphMismatch(big, rest, Theme::Colors::textTertiary()), 12);
  moveTo(big, QPoint(12, 12));
  EXPECT_LE(glyphMismatch(big, hovered, Theme::Colors::textPrimary()), 12);
  EXPECT_EQ(center().armedId(), "tb:plus:New");
  moveTo(on, QPoint(12, 12));
  EXPECT_TRUE(on->hovering());
  EXPECT_LE(glyphMismatch(on, hovered, Theme::Colors::accent()), 12);
  showSomeHint();
  click(on, QPoint(12, 12));
  EXPECT_TRUE(active);
  EXPECT_FALSE(center().payload());
  moveAway(window.get());
}

TEST_F(NavigatorControlsTest, CursorBalanceOfEnteringLeavingAndDeletion) {
  host(200, 100);
  IconButton* button = NavigatorActionButton::make({"a", "plus", "", {}, {}}, window.get());
  button->move(10, 10);
  button->show();
  auto& stack = NavigatorCursorStack::shared();
  const int pushes = stack.pushes();
  const int pops = stack.pops();
  for (int i = 0; i < 2; ++i) {
    moveTo(button, QPoint(5, 5));
    moveTo(button, QPoint(8, 8));  // a second move inside pushes nothing more
    EXPECT_EQ(stack.depth(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    moveAway(window.get());
    EXPECT_EQ(stack.depth(), 0);
  }
  EXPECT_EQ(stack.pushes() - pushes, 2);
  EXPECT_EQ(stack.pops() - pops, 2);

  // Deleted under the pointer: Qt sends no leave, the destructor pops once.
  moveTo(button, QPoint(5, 5));
  ASSERT_EQ(stack.depth(), 1);
  delete button;
  EXPECT_EQ(stack.depth(), 0);
  EXPECT_EQ(stack.pops() - pops, 3);
  EXPECT_FALSE(center().armedId());
}

TEST_F(NavigatorControlsTest, InterleavedOwnersPopOnlyTheirOwnEntries) {
  auto& stack = NavigatorCursorStack::shared();
  int resize = 0, hand = 0;
  stack.push(&resize, Qt::SizeVerCursor);
  stack.push(&hand, Qt::PointingHandCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  stack.pop(&resize);  // the resize ends first: the hand stays shown
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  stack.push(&resize, Qt::SizeVerCursor);
  stack.pop(&hand);  // the control is left: the resize cursor comes back, not the hand
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
  stack.pop(&hand);  // never pops what it does not hold
  EXPECT_EQ(stack.depth(), 1);
  stack.pop(&resize);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
