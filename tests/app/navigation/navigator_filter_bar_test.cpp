// The navigator's filter bar offscreen: its symbol and colours on pixels, the menu it opens, the
// one record a toggle hands back, and its hint over a row's.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <vector>

#include "kit/widgets/symbols.h"
#include "navigation/view/navigator_filter_bar.h"
#include "kit/widgets/navigator/navigator_hint_modifier.h"
#include "navigation_test_support.h"

namespace {

using navtest::blend;
using navtest::colorDistance;

class NavigatorFilterBarTest : public navtest::NavigatorTest {
 protected:
  NavigatorFilterBar* makeBar(QWidget* parent) {
    auto* made = new NavigatorFilterBar(parent);
    made->resize(200, made->height());
    made->show();
    QApplication::processEvents();
    return made;
  }
  // The ground behind the button: the bar's own, composited on the window's.
  static QColor barGround() {
    QColor fill = Theme::Colors::rowFill();
    fill.setAlphaF(fill.alphaF() * 0.35f);
    return blend(Theme::Colors::background(), fill);
  }
  QColor pixel(QWidget* widget, QPoint local) { return shot().pixelColor(widget->mapTo(window.get(), local)); }
  QRect glyphArea(QWidget* button) const {
    return QRect(button->mapTo(window.get(), QPoint(5, 5)), QSize(14, 14));
  }
};

}  // namespace

TEST_F(NavigatorFilterBarTest, TheSymbolAndItsColoursShowWhetherAnySwitchLeftItsDefault) {
  EXPECT_TRUE(Symbols::known(QStringLiteral("line.3.horizontal.decrease.circle")));
  EXPECT_TRUE(Symbols::known(QStringLiteral("line.3.horizontal.decrease.circle.fill")));
  NavigatorFilterBar* bar = makeBar(host(240, 80));
  NavigatorFilterButton* button = bar->button();
  EXPECT_EQ(bar->height(), 28);
  EXPECT_EQ(button->size(), QSize(24, 24));

  // At the defaults: the outlined symbol in textTertiary, nothing behind it; inside the ring, left
  // of the lines, the ground shows through.
  EXPECT_EQ(button->symbol(), QStringLiteral("line.3.horizontal.decrease.circle"));
  EXPECT_LE(colorDistance(pixel(button, QPoint(1, 12)), barGround()), 3) << "clear ground";
  EXPECT_LE(colorDistance(pixel(button, QPoint(7, 12)), barGround()), 3) << "outlined, not filled";
  EXPECT_LE(navtest::glyphMismatch(shot(), glyphArea(button), barGround(), Theme::Colors::textTertiary()), 12);

  NavigatorFilters changed;
  changed.showDeferred = false;  // sleeping cards hidden
  bar->setFilters(changed);
  QApplication::processEvents();
  QColor tint = Theme::Colors::accent();
  tint.setAlphaF(0.14f);
  const QColor tinted = blend(barGround(), tint);
  EXPECT_EQ(button->symbol(), QStringLiteral("line.3.horizontal.decrease.circle.fill"));
  EXPECT_LE(colorDistance(pixel(button, QPoint(1, 12)), tinted), 4) << "accent at 14 % behind";
  EXPECT_LE(colorDistance(pixel(button, QPoint(7, 12)), Theme::Colors::accent()), 8) << "filled in accent";

  bar->setFilters(NavigatorFilters{});
  QApplication::processEvents();
  EXPECT_LE(colorDistance(pixel(button, QPoint(1, 12)), barGround()), 3) << "back to the defaults";
}

TEST_F(NavigatorFilterBarTest, TheMenuReadsTheBoundValueAndAToggleHandsBackOneChangedRecord) {
  NavigatorFilterBar* bar = makeBar(host());
  QMenu* menu = bar->menu();
  QStringList texts;
  QList<QAction*> toggles;
  for (QAction* action : menu->actions()) {
    texts << action->text();
    if (action->isCheckable()) toggles << action;
  }
  EXPECT_EQ(texts, (QStringList{"Show", "Sleeping sessions", "Shells", "Exited sessions", "Merged worktrees"}));
  ASSERT_EQ(toggles.size(), 4);
  EXPECT_TRUE(menu->actions().first()->isSeparator()) << "a section";
  EXPECT_EQ(bar->button()->popupMode(), QToolButton::InstantPopup);
  EXPECT_EQ(bar->button()->toolTip(), QStringLiteral("Choose what the navigator lists"));

  NavigatorFilters bound;
  bound.showExited = false;
  bar->setFilters(bound);
  std::vector<NavigatorFilters> delivered;
  bar->onChange = [&](const NavigatorFilters& next) { delivered.push_back(next); };
  using Field = bool NavigatorFilters::*;
  const Field fields[] = {&NavigatorFilters::showDeferred, &NavigatorFilters::showShells, &NavigatorFilters::showExited,
                          &NavigatorFilters::showArchivedWorktrees};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(texts[i + 1].toStdString());
    EXPECT_EQ(toggles[i]->isChecked(), bound.*fields[i]);
    delivered.clear();
    toggles[i]->trigger();
    ASSERT_EQ(delivered.size(), 1u);
    NavigatorFilters expected = bound;
    expected.*fields[i] = !(bound.*fields[i]);
    EXPECT_EQ(delivered[0], expected) << "only that switch differs";
    EXPECT_EQ(bar->filters(), bound) << "nothing new until the owner sets it";
    EXPECT_EQ(toggles[i]->isChecked(), bound.*fields[i]);
  }

  // Opening reads the checks from the value the owner set since.
  NavigatorFilters later;
  later.showDeferred = true;
  later.showShells = false;
  bar->setFilters(later);
  toggles[0]->setChecked(false);
  bool checkedWhenOpen = false;
  QTimer::singleShot(0, menu, [&] {
    checkedWhenOpen = toggles[0]->isChecked() && !toggles[1]->isChecked();
    menu->close();
  });
  bar->button()->showMenu();
  EXPECT_TRUE(checkedWhenOpen);
}

TEST_F(NavigatorFilterBarTest, TwoSecondsOfHoverShowTheFilterHintOverTheRowHint) {
  QWidget* row = host(300, 100);
  row->setAttribute(Qt::WA_Hover);
  navigatorHint(row, QStringLiteral("proj:P"), QStringLiteral("Row"), QStringLiteral("the row"));
  NavigatorFilterBar* bar = makeBar(row);
  moveTo(row, QPoint(250, 60));
  moveTo(bar->button(), QPoint(12, 12));
  clock.advanceSeconds(1.9);
  EXPECT_FALSE(center().payload());
  clock.advanceSeconds(0.1);
  ASSERT_TRUE(center().payload());
  EXPECT_EQ(center().armedId(), QStringLiteral("nav-filter"));
  EXPECT_EQ(center().payload()->title, QStringLiteral("Filters"));
  EXPECT_EQ(center().payload()->text, QStringLiteral("Choose what the navigator lists"));
}
