// The hint center on a stepped clock: open and close delays, the warm window and priorities.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "navigation_test_support.h"

namespace {

class NavigatorHintCenterTest : public navtest::NavigatorTest {
 protected:
  void hoverRow(const QString& id, QPointF at = {10, 10}) { center().hover(id, 0, std::nullopt, "hint " + id, at); }
  void hoverControl(const QString& id, QPointF at = {10, 10}) {
    center().hover(id, 10, std::nullopt, "hint " + id, at);
  }
  QString shownText() const {
    const auto& payload = NavigatorHintCenter::shared().payload();
    return payload ? payload->text : QString();
  }
  // A's bubble on screen.
  void showA() {
    hoverRow("A");
    clock.advanceSeconds(2.0);
    ASSERT_EQ(shownText(), "hint A");
  }
};

TEST_F(NavigatorHintCenterTest, OpensAfterTwoSecondsAtTheLastReportedPoint) {
  QSignalSpy changes(&center(), &NavigatorHintCenter::payloadChanged);
  hoverRow("A", {10, 10});
  clock.advanceSeconds(1.0);
  hoverRow("A", {30, 12});  // moving inside the row does not restart the wait
  clock.advanceSeconds(0.99);
  EXPECT_FALSE(center().payload());
  clock.advanceSeconds(0.02);
  ASSERT_TRUE(center().payload());
  EXPECT_EQ(center().payload()->point, QPointF(30, 12));
  // Moves inside a shown row keep the bubble where it opened; only `pending` follows.
  for (int i = 0; i < 20; ++i) hoverRow("A", {40.0 + i, 14});
  EXPECT_EQ(center().payload()->point, QPointF(30, 12));
  EXPECT_EQ(center().pending()->point, QPointF(59, 14));
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(NavigatorHintCenterTest, AnEmptyHoverChangesNothing) {
  showA();
  center().leave("A");
  ASSERT_TRUE(center().closing());
  center().hover("B", 10, std::nullopt, "", {5, 5});
  center().hover("B", 10, QString(""), "", {5, 5});
  EXPECT_TRUE(center().closing());
  EXPECT_EQ(shownText(), "hint A");
  EXPECT_FALSE(center().armedId());
  clock.advanceSeconds(0.08);
  EXPECT_FALSE(center().payload());
  // A title alone is something to say.
  center().hover("B", 0, QString("Title"), "", {5, 5});
  EXPECT_EQ(center().armedId(), "B");
}

TEST_F(NavigatorHintCenterTest, AControlBlocksItsRowAndAnEqualPriorityTakesOver) {
  hoverControl("act:stop");
  hoverRow("sess:1");
  EXPECT_EQ(center().armedId(), "act:stop");
  EXPECT_EQ(center().pending()->text, "hint act:stop");
  hoverControl("act:rename");
  EXPECT_EQ(center().armedId(), "act:rename");
  EXPECT_EQ(center().armedPriority(), 10);
  clock.advanceSeconds(2.0);
  EXPECT_EQ(shownText(), "hint act:rename");
  // The control's leave frees the center; the row's next report replaces the bubble at once.
  center().leave("act:rename");
  hoverRow("sess:1");
  EXPECT_EQ(shownText(), "hint sess:1");
  EXPECT_EQ(center().armedPriority(), 0);
}

TEST_F(NavigatorHintCenterTest, LeavingAnotherIdOrLeavingEarly) {
  hoverRow("A");
  center().leave("B");
  EXPECT_EQ(center().armedId(), "A");
  EXPECT_TRUE(center().opening());
  clock.advanceSeconds(1.5);
  center().leave("A");
  EXPECT_FALSE(center().pending());
  EXPECT_FALSE(center().armedId());
  clock.advanceSeconds(5);
  EXPECT_FALSE(center().payload());
}

TEST_F(NavigatorHintCenterTest, MovingFromRowToRowAndTheWarmWindow) {
  struct Case {
    double gap;         // seconds between A's leave and B's hover
    bool atOnce;        // B shows at its hover
    bool afterTwoSeconds;
  };
  // Within the close delay; 0.2 s after the bubble closed (0.08 + 0.2); 0.5 s after it closed.
  for (const Case& c : {Case{0.05, true, true}, Case{0.28, true, true}, Case{0.58, false, true}}) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap);
    center().hideNow();
    clock.advanceSeconds(1);
    showA();
    center().leave("A");
    clock.advanceSeconds(c.gap);
    hoverRow("B");
    EXPECT_EQ(shownText() == "hint B", c.atOnce);
    if (!c.atOnce) {
      EXPECT_FALSE(center().payload());
    }
    clock.advanceSeconds(1.99);
    EXPECT_EQ(shownText() == "hint B", c.atOnce);
    clock.advanceSeconds(0.02);
    EXPECT_EQ(shownText() == "hint B", c.afterTwoSeconds);
  }
}

TEST_F(NavigatorHintCenterTest, HideNowOpensTheWarmWindowOnlyWhenABubbleWasShown) {
  hoverRow("A");
  center().hideNow();  // nothing on screen yet
  hoverRow("A");
  EXPECT_FALSE(center().payload());
  clock.advanceSeconds(2.0);
  ASSERT_EQ(shownText(), "hint A");
  center().hideNow();  // a click while the bubble shows
  EXPECT_FALSE(center().payload());
  EXPECT_FALSE(center().armedId());
  EXPECT_FALSE(center().opening());
  clock.advanceSeconds(0.29);
  hoverRow("A");
  EXPECT_EQ(shownText(), "hint A");
}

TEST_F(NavigatorHintCenterTest, DelayedTasksDoNothingOnceTheCenterIsGone) {
  hoverRow("A");
  NavigatorHintCenter::replaceShared(nullptr);
  clock.advanceSeconds(3);  // the open task's timer went with the center; nothing fires
  hoverRow("B");            // a fresh shared center
  EXPECT_EQ(center().armedId(), "B");
}

}  // namespace
