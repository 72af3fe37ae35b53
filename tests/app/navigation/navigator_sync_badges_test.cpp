// Which sync badges a worktree row shows, their texts and colours, and the capsule badge.
#include <gtest/gtest.h>

#include "navigation/view/navigator_badge.h"
#include "navigation/view/navigator_sync_badge.h"
#include "navigation/view/navigator_sync_badges.h"
#include "navigation_test_support.h"
#include "kit/localization_manager.h"

namespace {

TEST(NavigatorSyncBadgesTest, WhichBadgesShowAndWhatTheySay) {
  struct Case {
    NavigatorSyncMeta meta;
    std::optional<QString> baseAhead, baseBehind, remoteAhead, remoteBehind;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 0, true}, {}, {}, {}, {}},
      {{3, 0, 0, 0, false}, "↑3", {}, {}, {}},
      {{0, 2, 0, 0, false}, {}, "↓2", {}, {}},
      {{-1, -4, -2, -3, true}, {}, {}, {}, {}},
      {{0, 0, 5, 1, false}, {}, {}, {}, {}},  // no upstream: remote counts ignored
      {{1, 1, 5, 0, true}, "↑1", "↓1", "↑5", {}},
      {{0, 0, 0, 7, true}, {}, {}, {}, "↓7"},
      {{12, 0, 1000, 0, true}, "↑12", {}, "↑1000", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.meta.baseAhead << "/" << c.meta.baseBehind << " remote "
                                    << c.meta.remoteAhead << "/" << c.meta.remoteBehind << " up " << c.meta.hasUpstream);
    NavigatorSyncBadges badges(c.meta);
    NavigatorSyncBadge* base = badges.baseBadge();
    NavigatorSyncBadge* remote = badges.remoteBadge();
    const bool baseShown = c.baseAhead || c.baseBehind;
    const bool remoteShown = c.remoteAhead || c.remoteBehind;
    EXPECT_EQ(!base->isHidden(), baseShown);
    EXPECT_EQ(!remote->isHidden(), remoteShown);
    EXPECT_EQ(badges.drawsSomething(), baseShown || remoteShown);
    if (!baseShown && !remoteShown) {
      EXPECT_EQ(badges.sizeHint(), QSize(0, 0));
    }
    if (baseShown) {
      EXPECT_EQ(base->aheadText(), c.baseAhead);
      EXPECT_EQ(base->behindText(), c.baseBehind);
      EXPECT_EQ(base->content().label, LocalizationManager::shared().localizedString("Navigator Sync Base Label", "Navigator Sync Base Label"));
      EXPECT_FALSE(base->content().branchIcon);
      EXPECT_EQ(base->aheadColor(), Theme::Colors::textSecondary());
    }
    if (remoteShown) {
      EXPECT_EQ(remote->aheadText(), c.remoteAhead);
      EXPECT_EQ(remote->behindText(), c.remoteBehind);
      EXPECT_FALSE(remote->content().label);
      EXPECT_TRUE(remote->content().branchIcon);
      EXPECT_EQ(remote->aheadColor(), Theme::Colors::alarm());  // unpushed commits
    }
  }
}

class NavigatorSyncBadgePaintTest : public navtest::NavigatorTest {
 protected:
  int pixelsNear(QWidget* widget, const QColor& colour) {
    const QImage image = shot();
    int n = 0;
    const QRect r(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (navtest::colorDistance(image.pixelColor(x, y), colour) < 40) ++n;
    return n;
  }
};

TEST_F(NavigatorSyncBadgePaintTest, UnpushedCountsInAlarmAndBehindAlwaysSecondary) {
  host(300, 100);
  auto* remote = new NavigatorSyncBadge({0, 4, std::nullopt, true, true}, window.get());
  auto* alarmed = new NavigatorSyncBadge({4, 0, std::nullopt, true, true}, window.get());
  auto* nothing = new NavigatorSyncBadge({0, 0, QString("base"), false, false}, window.get());
  remote->move(10, 10);
  alarmed->move(100, 10);
  nothing->move(200, 10);
  for (NavigatorSyncBadge* b : {remote, alarmed, nothing}) {
    b->resize(b->sizeHint());
    b->show();
  }
  EXPECT_EQ(nothing->sizeHint(), QSize(0, 0));
  EXPECT_EQ(pixelsNear(remote, Theme::Colors::alarm()), 0);
  EXPECT_GT(pixelsNear(alarmed, Theme::Colors::alarm()), 3);
  // The badge keeps its ideal size: never squeezed below it.
  EXPECT_EQ(alarmed->minimumSizeHint(), alarmed->sizeHint());
}

TEST_F(NavigatorSyncBadgePaintTest, CapsuleBadgeDrawsItsFillAndInk) {
  host(200, 60);
  auto* badge = new NavigatorBadge("3 sessions", Theme::Colors::accent, Theme::Colors::onTint, QString("terminal"),
                                   window.get());
  badge->move(10, 10);
  badge->resize(badge->sizeHint());
  badge->show();
  EXPECT_GT(badge->sizeHint().width(), 5 + 8 + 3 + 20 + 5);
  EXPECT_GT(pixelsNear(badge, Theme::Colors::accent()), badge->width() * 4);
  EXPECT_GT(pixelsNear(badge, Theme::Colors::onTint()), 5);
}

}  // namespace
