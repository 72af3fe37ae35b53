// The pane: header, count capsule, rows made as they come into view and reused, and the header's click and hint.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "navigation/view/navigator_pane.h"
#include "navigation/view/navigator_row_view.h"
#include "navigation_test_support.h"

namespace {

class NavigatorPaneTest : public navtest::NavigatorTest {
 protected:
  // A pane whose rows are row views for `ids`, counting every call of the builder.
  NavigatorPane* makePane(bool open, std::optional<int> count = std::nullopt, QWidget* actions = nullptr) {
    if (!window) host(300, 400);
    auto* pane = new NavigatorPane("Repositories", count, "Your projects", open, actions, [this] {
      ++builds;
      std::vector<NavigatorPaneRow> rows;
      for (const QString& id : ids) {
        NavigatorRowChrome chrome;
        chrome.id = id;
        chrome.isSelected = id == selected;
        rows.push_back({id, [chrome] { return new NavigatorRowView(chrome, new QLabel(chrome.id), {}); },
                        [chrome](QWidget* w) { static_cast<NavigatorRowView*>(w)->setChrome(chrome); },
                        knownHeight ? 28 : 0});
      }
      return rows;
    }, window.get());
    pane->setGeometry(0, 0, 300, 400);
    pane->show();
    QApplication::processEvents();
    return pane;
  }
  std::vector<QString> ids = {"proj:a", "proj:b", "proj:c"};
  QString selected;
  bool knownHeight = true;
  int builds = 0;
};

TEST_F(NavigatorPaneTest, AClosedPaneBuildsNoRowsAndOpeningBuildsThem) {
  NavigatorPane* pane = makePane(false);
  EXPECT_EQ(builds, 0);
  pane->reload();
  EXPECT_EQ(builds, 0);
  EXPECT_FALSE(pane->scrollArea()->isVisible());
  pane->setOpen(true);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(pane->rowCount(), 3);
  // Rows 1 point apart inside 4-point side margins.
  QWidget* a = pane->row("proj:a");
  QWidget* b = pane->row("proj:b");
  EXPECT_EQ(a->x(), 4);
  EXPECT_EQ(b->y(), a->y() + a->height() + 1);
  EXPECT_EQ(a->width(), pane->scrollArea()->viewport()->width() - 8);
}

TEST_F(NavigatorPaneTest, ARebuildWithTheSameIdsKeepsTheWidgets) {
  NavigatorPane* pane = makePane(true);
  auto* b = static_cast<NavigatorRowView*>(pane->row("proj:b"));
  moveTo(b, QPoint(50, 10));
  ASSERT_TRUE(b->hovering());
  selected = "proj:b";
  ids = {"proj:c", "proj:b", "proj:d"};
  pane->reload();
  EXPECT_EQ(pane->row("proj:b"), b);
  EXPECT_TRUE(b->hovering());
  EXPECT_TRUE(b->chrome().isSelected);
  EXPECT_EQ(pane->row("proj:a"), nullptr);
  EXPECT_EQ(pane->rowsMade(), 4);
  EXPECT_EQ(pane->rowsDestroyed(), 1);
  EXPECT_LT(pane->row("proj:c")->y(), b->y());  // the new order
  moveAway(window.get());
}

// A row is made only once its band meets the viewport, by scrolling, a taller pane or a rebuild;
// the column is as tall as every row together, and a row that leaves the view is hidden, kept,
// and placed at the current width when it comes back.
TEST_F(NavigatorPaneTest, OnlyRowsMeetingTheViewportAreMadeAndShown) {
  ids.clear();
  for (int i = 0; i < 100; ++i) ids.push_back(QStringLiteral("proj:%1").arg(i));
  NavigatorPane* pane = makePane(true);
  QScrollBar* bar = pane->scrollArea()->verticalScrollBar();
  const auto expectShownExactlyInView = [&](const char* when) {
    SCOPED_TRACE(when);
    const int top = bar->value();
    const int bottom = top + pane->scrollArea()->viewport()->height();
    int shown = 0;
    for (const QString& id : ids) {
      const QRect place = pane->rowGeometry(id);
      const bool inView = place.top() < bottom && place.bottom() >= top;
      QWidget* row = pane->row(id);
      if (inView) {
        ASSERT_NE(row, nullptr) << id.toStdString();
        EXPECT_FALSE(row->isHidden()) << id.toStdString();
        EXPECT_EQ(row->geometry(), place) << id.toStdString();
      } else {
        EXPECT_TRUE(!row || row->isHidden()) << id.toStdString();
      }
      shown += inView;
    }
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 100);
  };
  expectShownExactlyInView("first shown");
  EXPECT_LT(pane->rowsMade(), 30);
  EXPECT_EQ(pane->row("proj:99"), nullptr);
  // 100 rows of 28 points, 1 apart, and the 4-point bottom margin.
  EXPECT_EQ(pane->scrollArea()->widget()->height(), 100 * 28 + 99 + 4);
  EXPECT_EQ(pane->rowGeometry("proj:1").y(), 29);
  QWidget* first = pane->row("proj:0");

  bar->setValue(bar->maximum());
  QApplication::processEvents();
  expectShownExactlyInView("scrolled to the end");
  EXPECT_TRUE(first->isHidden());
  ASSERT_NE(pane->row("proj:99"), nullptr);

  // Narrowed while scrolled away: the first rows take the new width when they come back.
  window->resize(200, 400);
  pane->setGeometry(0, 0, 200, 400);
  QApplication::processEvents();
  bar->setValue(0);
  QApplication::processEvents();
  expectShownExactlyInView("narrowed, then scrolled back");
  EXPECT_EQ(pane->row("proj:0"), first);
  EXPECT_EQ(first->width(), pane->scrollArea()->viewport()->width() - 8);

  bar->setValue(bar->maximum() / 2);
  window->resize(200, 900);
  pane->setGeometry(0, 0, 200, 900);
  QApplication::processEvents();
  expectShownExactlyInView("a taller pane");

  std::reverse(ids.begin(), ids.end());
  pane->reload();
  expectShownExactlyInView("rebuilt in the other order");
  EXPECT_EQ(pane->rowsDestroyed(), 0);

  // Asked for by id, a row off the view is made where it belongs and stays hidden.
  const int made = pane->rowsMade();
  QString away;
  for (const QString& id : ids)
    if (!pane->row(id)) away = id;
  ASSERT_FALSE(away.isEmpty());
  QWidget* asked = pane->rowWidget(away);
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(pane->rowsMade(), made + 1);
  EXPECT_EQ(asked->geometry(), pane->rowGeometry(away));
  EXPECT_TRUE(asked->isHidden());
  EXPECT_EQ(pane->rowWidget(away), asked);
  EXPECT_EQ(pane->rowWidget("proj:none"), nullptr);
}

// A row whose height the builder does not give is made at once, and its own height places it.
TEST_F(NavigatorPaneTest, ARowOfUnknownHeightIsMadeAtOnce) {
  ids.clear();
  for (int i = 0; i < 100; ++i) ids.push_back(QStringLiteral("proj:%1").arg(i));
  knownHeight = false;
  NavigatorPane* pane = makePane(true);
  EXPECT_EQ(pane->rowsMade(), 100);
  EXPECT_EQ(pane->rowGeometry("proj:2"), QRect(4, 58, pane->scrollArea()->viewport()->width() - 8, 28));
  EXPECT_TRUE(pane->row("proj:99")->isHidden());
}

TEST_F(NavigatorPaneTest, HeaderCountActionsAndClick) {
  auto* actions = new QLabel("+");
  NavigatorPane* pane = makePane(true, std::nullopt, actions);
  EXPECT_EQ(pane->header()->height(), 28);
  EXPECT_EQ(pane->displayedTitle(), "REPOSITORIES");
  EXPECT_FALSE(pane->countText());
  pane->setCount(0);
  EXPECT_EQ(pane->countText(), QString("0"));
  pane->setCount(12);
  EXPECT_EQ(pane->countText(), QString("12"));

  // Actions only under the pointer.
  EXPECT_FALSE(actions->isVisible());
  moveTo(pane->header(), QPoint(100, 10));
  EXPECT_TRUE(pane->headerHovering());
  EXPECT_TRUE(actions->isVisible());
  EXPECT_EQ(actions->geometry().right() + 1, pane->header()->width() - 4);
  EXPECT_EQ(center().armedId(), "pane:Repositories");
  clock.advanceSeconds(2);
  ASSERT_TRUE(center().payload());
  EXPECT_EQ(center().payload()->title, QString("Repositories"));

  // A click closes the bubble at once and toggles; the caller hears of it.
  std::vector<bool> told;
  pane->onOpenChanged = [&](bool open) { told.push_back(open); };
  click(pane->header(), QPoint(100, 10));
  EXPECT_FALSE(center().payload());
  EXPECT_FALSE(pane->isOpen());
  click(pane->header(), QPoint(100, 10));
  EXPECT_TRUE(pane->isOpen());
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
  moveAway(window.get());
  EXPECT_FALSE(actions->isVisible());
}

}  // namespace
