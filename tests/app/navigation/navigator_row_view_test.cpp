// The row view offscreen: where its children sit and what it paints, for each part of its chrome.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include "navigation/view/navigator_drag_handle.h"
#include "kit/widgets/icon_button.h"
#include "navigation/view/navigator_row_view.h"
#include "navigation/view/navigator_sync_badges.h"
#include "navigation_test_support.h"

namespace {

using navtest::blend;
using navtest::colorDistance;

NavigatorRowAction action(const QString& id, const QString& icon = "plus") { return {id, icon, "Hint " + id, {}, {}}; }

NavigatorRowDrag drag() { return {NavigatorDragPayload::project("p1"), "Project", {}}; }

// A content widget that paints itself one solid colour, so its pixels are known.
class SolidContent : public QWidget {
 public:
  explicit SolidContent(QColor color, bool grows = false) : color_(color) {
    setSizePolicy(grows ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {30, 12}; }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

 private:
  QColor color_;
};

class NavigatorRowViewTest : public navtest::NavigatorTest {
 protected:
  NavigatorRowView* makeRow(NavigatorRowChrome chrome, QWidget* content = nullptr, NavigatorMenuBuilder menu = {}) {
    if (!window) host(300, 400);
    auto* row = new NavigatorRowView(std::move(chrome), content ? content : new SolidContent(Qt::blue), std::move(menu),
                                     window.get());
    row->setGeometry(0, rowTop, 300, row->height());
    row->show();
    rowTop += 40;
    QApplication::processEvents();
    return row;
  }
  QColor pixel(NavigatorRowView* row, int x, int y) { return shot().pixelColor(row->mapTo(window.get(), QPoint(x, y))); }
  QColor ground() const { return Theme::Colors::background(); }

  int rowTop = 0;
};

TEST_F(NavigatorRowViewTest, IndentationGuidesAndAccentRailFollowDepthAndGrip) {
  struct Case {
    int depth;
    bool withDrag;
    int contentX;
    std::vector<int> guides;
    int railX;
  };
  const std::vector<Case> cases = {
      {-1, false, 8, {}, 2},
      {-1, true, 20, {}, 14},
      {0, false, 8, {}, 2},
      {2, true, 48, {26, 40}, 42},
      {3, false, 50, {14, 28, 42}, 44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << (c.withDrag ? " with drag" : ""));
    NavigatorRowChrome chrome;
    chrome.id = "sess:a";
    chrome.depth = c.depth;
    chrome.accent = NavigatorRowAccent::tendrel;
    if (c.withDrag) chrome.drag = drag();
    NavigatorRowView* row = makeRow(chrome);
    EXPECT_EQ(row->content()->x(), c.contentX);
    const QImage image = shot();
    const int y = row->height() / 2;
    auto at = [&](int x) { return image.pixelColor(row->mapTo(window.get(), QPoint(x, y))); };
    const QColor hairline = blend(ground(), Theme::Colors::hairline());
    for (int x = 0; x < c.contentX; ++x) {
      const bool guide = std::find(c.guides.begin(), c.guides.end(), x) != c.guides.end();
      const bool rail = x >= c.railX && x < c.railX + 3;
      if (rail) {
        EXPECT_LE(colorDistance(at(x), Theme::Colors::tendrelSurface()), 6) << "rail at " << x;
      } else if (guide) {
        EXPECT_LE(colorDistance(at(x), hairline), 6) << "guide at " << x;
      } else {  // the grip's place too: it shows only under the pointer
        EXPECT_LE(colorDistance(at(x), ground()), 3) << "ground at " << x;
      }
    }
    delete row;
  }
}

TEST_F(NavigatorRowViewTest, RailWidthIsReservedSoNothingMovesWhenThePointerEnters) {
  struct Case {
    int actions;
    bool menu;
    int trailing;
  };
  for (const Case& c : {Case{2, true, 76}, Case{1, false, 28}, Case{0, true, 32}, Case{0, false, 6}}) {
    SCOPED_TRACE(testing::Message() << c.actions << " actions, menu " << c.menu);
    NavigatorRowChrome chrome;
    chrome.id = "wt:/x";
    chrome.meta = "12m";
    chrome.showsMenu = c.menu;
    for (int i = 0; i < c.actions; ++i) chrome.actions.push_back(action(QString::number(i)));
    NavigatorRowView* row = makeRow(chrome, new SolidContent(Qt::blue, true));
    EXPECT_EQ(chrome.railWidth(), c.trailing == 6 ? 0 : c.trailing);
    const QRect contentAtRest = row->content()->geometry();
    const QRectF metaAtRest = row->metaRect();
    // The meta fades while the rail shows, so it lies over the rail's width, 6 from the edge.
    EXPECT_DOUBLE_EQ(metaAtRest.right(), row->width() - 6);
    EXPECT_EQ(contentAtRest.right() + 1 + 4, std::min<int>(metaAtRest.left(), row->width() - c.trailing));

    navtest::NavigatorTest::moveTo(row, QPoint(100, 10));
    ASSERT_TRUE(row->hovering());
    EXPECT_EQ(row->content()->geometry(), contentAtRest);
    EXPECT_EQ(row->metaRect(), metaAtRest);
    if (c.trailing == 6) {
      EXPECT_EQ(row->actionRail(), nullptr);
      EXPECT_EQ(row->menuButton(), nullptr);
      EXPECT_DOUBLE_EQ(row->metaOpacity(), 1);
      QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 10), row->mapToGlobal(QPoint(50, 10)));
      QApplication::sendEvent(row, &event);
      EXPECT_FALSE(event.isAccepted());
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    } else {
      ASSERT_NE(row->actionRail(), nullptr);
      EXPECT_TRUE(row->actionRail()->isVisible());
      // The rail sits 3 points from the trailing edge, inside the reserved width.
      EXPECT_EQ(row->actionRail()->geometry().right() + 1, row->width() - 3);
      EXPECT_GE(row->actionRail()->x(), row->width() - c.trailing);
      EXPECT_EQ(row->menuButton() != nullptr, c.menu);
      EXPECT_EQ(static_cast<int>(row->actionButtons().size()), c.actions);
      EXPECT_DOUBLE_EQ(row->metaOpacity(), 0);
    }
    navtest::NavigatorTest::moveAway(window.get());
    EXPECT_FALSE(row->hovering());
    if (row->actionRail()) {
      EXPECT_FALSE(row->actionRail()->isVisible());
    }
    delete row;
  }
}

TEST_F(NavigatorRowViewTest, MetaFadesUnderTheRailWhileSyncBadgesStay) {
  NavigatorRowChrome chrome;
  chrome.id = "wt:/x";
  chrome.meta = "9m";
  chrome.metaTint = Theme::Colors::alarm;
  chrome.syncMeta = NavigatorSyncMeta{2, 0, 0, 0, false};
  chrome.actions = {action("open")};
  NavigatorRowView* row = makeRow(chrome);
  ASSERT_NE(row->syncBadges(), nullptr);
  const QRectF meta = row->metaRect();
  auto alarmPixels = [&] {
    const QImage image = shot();
    int n = 0;
    for (int x = int(meta.left()); x < int(meta.right()); ++x)
      for (int y = 0; y < row->height(); ++y)
        if (colorDistance(image.pixelColor(row->mapTo(window.get(), QPoint(x, y))), Theme::Colors::alarm()) < 60) ++n;
    return n;
  };
  EXPECT_GT(alarmPixels(), 0);
  navtest::NavigatorTest::moveTo(row, QPoint(50, 10));
  EXPECT_EQ(alarmPixels(), 0);
  EXPECT_TRUE(row->syncBadges()->isVisible());
  EXPECT_EQ(row->metaRect(), meta);
  navtest::NavigatorTest::moveAway(window.get());
  EXPECT_GT(alarmPixels(), 0);

  // Only remote counts without an upstream: no badges, and without meta no cluster at all.
  chrome.syncMeta = NavigatorSyncMeta{0, 0, 4, 1, false};
  chrome.meta.reset();
  row->setChrome(chrome);
  EXPECT_FALSE(row->syncBadges()->isVisible());
  EXPECT_FALSE(chrome.showsCluster());
}

TEST_F(NavigatorRowViewTest, SelectionFavouriteHoverAndMutingTints) {
  const int probeX = 150;  // plain ground: right of the content, left of any rail
  auto groundOf = [&](NavigatorRowView* row) { return pixel(row, probeX, row->height() / 2); };
  const QColor accent12 = Theme::withOpacity(Theme::Colors::accent(), 0.12);
  const QColor favourite16 = Theme::withOpacity(Theme::Colors::cancel(), 0.16);

  NavigatorRowChrome plain;
  plain.id = "sess:plain";
  NavigatorRowView* hovered = makeRow(plain);
  navtest::NavigatorTest::moveTo(hovered, QPoint(probeX, 5));
  EXPECT_LE(colorDistance(groundOf(hovered), blend(ground(), Theme::Colors::rowFill())), 3);
  navtest::NavigatorTest::moveAway(window.get());
  EXPECT_LE(colorDistance(groundOf(hovered), ground()), 3);

  NavigatorRowChrome selected = plain;
  selected.id = "sess:selected";
  selected.isSelected = true;
  NavigatorRowView* row = makeRow(selected);
  navtest::NavigatorTest::moveTo(row, QPoint(probeX, 5));
  ASSERT_TRUE(row->hovering());
  // The accent tint, not the hover tint, while hovered; the 2-point bar against the leading edge.
  EXPECT_LE(colorDistance(groundOf(row), blend(ground(), accent12)), 3);
  EXPECT_LE(colorDistance(pixel(row, 0, row->height() / 2), Theme::Colors::accent()), 6);
  EXPECT_LE(colorDistance(pixel(row, 1, row->height() / 2), Theme::Colors::accent()), 6);
  EXPECT_GT(colorDistance(pixel(row, 1, 1), Theme::Colors::accent()), 30);  // 3 points short at the top
  navtest::NavigatorTest::moveAway(window.get());

  NavigatorRowChrome favourite = selected;
  favourite.id = "fav:selected";
  favourite.isFavorite = true;
  NavigatorRowView* both = makeRow(favourite);
  EXPECT_LE(colorDistance(groundOf(both), blend(blend(ground(), favourite16), accent12)), 3);

  // Muted: the tint, the rail, the bar and the caller's content all at 58 %.
  NavigatorRowChrome muted = selected;
  muted.id = "sess:muted";
  muted.isMuted = true;
  muted.accent = NavigatorRowAccent::cold;
  NavigatorRowView* faded = makeRow(muted, new SolidContent(Qt::blue));
  EXPECT_LE(colorDistance(groundOf(faded), blend(ground(), Theme::withOpacity(accent12, 0.58))), 3);
  EXPECT_LE(colorDistance(pixel(faded, 3, faded->height() / 2),
                          blend(ground(), Theme::withOpacity(Theme::Colors::tendrelColdSurface(), 0.58))),
            8);
  EXPECT_LE(colorDistance(pixel(faded, 0, faded->height() / 2),
                          blend(ground(), Theme::withOpacity(Theme::Colors::accent(), 0.58))),
            8);
  const QPoint inContent = faded->content()->geometry().center();
  EXPECT_LE(colorDistance(pixel(faded, inContent.x(), inContent.y()),
                          blend(ground(), Theme::withOpacity(QColor(Qt::blue), 0.58))),
            8);
}

TEST_F(NavigatorRowViewTest, ClickClosesTheHintBeforeTheTapAndWithoutOne) {
  NavigatorRowChrome chrome;
  chrome.id = "sess:a";
  chrome.hint = "Row hint";
  NavigatorRowView* row = makeRow(chrome);
  navtest::NavigatorTest::moveTo(row, QPoint(100, 10));
  clock.advanceSeconds(2.1);
  ASSERT_TRUE(center().payload());
  click(row, QPoint(100, 10));
  EXPECT_FALSE(center().payload());

  bool shownAtTap = true;
  chrome.onTap = [&] { shownAtTap = center().payload().has_value(); };
  row->setChrome(chrome);
  navtest::NavigatorTest::moveAway(window.get());
  navtest::NavigatorTest::moveTo(row, QPoint(100, 12));
  clock.advanceSeconds(2.1);
  ASSERT_TRUE(center().payload());
  click(row, QPoint(100, 12));
  EXPECT_FALSE(shownAtTap);
}

TEST_F(NavigatorRowViewTest, NewChromeIsAppliedInPlaceKeepingHoverAndWidgets) {
  NavigatorRowChrome chrome;
  chrome.id = "sess:a";
  chrome.actions = {action("stop"), action("rename")};
  chrome.showsMenu = true;
  chrome.drag = drag();
  int menuBuilds = 0;
  NavigatorRowView* row = makeRow(chrome, nullptr, [&](QMenu& menu) {
    ++menuBuilds;
    menu.addAction("Rename");
  });
  navtest::NavigatorTest::moveTo(row, QPoint(100, 10));
  ASSERT_TRUE(row->hovering());
  QWidget* rail = row->actionRail();
  IconButton* first = row->actionButtons().front();
  QWidget* grip = row->dragHandle();
  ASSERT_TRUE(grip && grip->isVisible());

  chrome.isSelected = true;
  chrome.depth = 1;
  chrome.actions = {action("stop", "xmark"), action("rename")};
  row->setChrome(chrome);
  EXPECT_TRUE(row->hovering());
  EXPECT_EQ(row->actionRail(), rail);
  EXPECT_EQ(row->actionButtons().front(), first);
  EXPECT_EQ(first->symbol(), "xmark");
  EXPECT_EQ(row->dragHandle(), grip);
  EXPECT_EQ(row->content()->x(), 8 + 12 + 14);

  // One builder for the context menu and the ellipsis button.
  auto menu = row->buildMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions().front()->text(), "Rename");
  ASSERT_NE(row->menuButton()->menu(), nullptr);
  QMetaObject::invokeMethod(row->menuButton()->menu(), "aboutToShow");
  EXPECT_EQ(row->menuButton()->menu()->actions().size(), 1);
  EXPECT_EQ(menuBuilds, 2);
  navtest::NavigatorTest::moveAway(window.get());
}

}  // namespace
