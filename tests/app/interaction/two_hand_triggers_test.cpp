#include <gtest/gtest.h>

#include "actuation/actuation.h"
#include "runtime_fixture.h"
#include "support/fake_actuation_layer.h"

namespace runtimetest {
namespace {

// The coordinator's two-hand triggers and swipe, fed frames of one or two hands 0.1 s apart.
class TwoHandTriggersTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    runtime->startCropHandler = [this] { ++crops; };
    runtime->toggleCockpitHandler = [this] { ++cockpits; };
    runtime->shortcutsEnabled = [] { return true; };
    Actuation::setLayer(&layer);
  }
  void TearDown() override {
    Actuation::setLayer(nullptr);
    RuntimeFixture::TearDown();
  }
  void hands(const QList<FrameHand>& seen) {
    engine->publishHands(seen);
    frame(seen.isEmpty() ? std::nullopt : std::optional<QPointF>(seen.first().point),
          seen.isEmpty() ? GestureKind::none : seen.first().pose);
  }
  void twoOk(int frames) {
    for (int i = 0; i < frames; ++i) hands({{QPointF(0.3, 0.5), GestureKind::ok}, {QPointF(0.7, 0.5), GestureKind::ok}});
  }
  void wheel(int frames) {
    for (int i = 0; i < frames; ++i)
      hands({{QPointF(0.3, 0.5), GestureKind::fist}, {QPointF(0.7, 0.55), GestureKind::fist}});
  }
  void swipe(GestureKind pose) {
    for (double x : {0.35, 0.45, 0.55, 0.65, 0.7}) hands({{QPointF(x, 0.5), pose}});
    for (int i = 0; i < 15; ++i) hands({});  // past the detector's cooldown
  }

  FakeActuationLayer layer;
  int crops = 0;
  int cockpits = 0;
};

}  // namespace

TEST_F(TwoHandTriggersTest, TwoOkHandsForTwoSecondsStartFrameSelectOnce) {
  twoOk(20);  // the first frame starts the hold; 2.0 s later it fires
  EXPECT_EQ(crops, 0);
  twoOk(1);
  EXPECT_EQ(crops, 1);
  twoOk(19);
  EXPECT_EQ(crops, 1) << "the hold starts over after firing";
  // A one-frame drop at 1.9 s restarts the hold.
  hands({});
  twoOk(20);
  EXPECT_EQ(crops, 1);
  hands({{QPointF(0.3, 0.5), GestureKind::ok}});
  twoOk(20);
  EXPECT_EQ(crops, 1);
  twoOk(2);  // 2.0 s after the hold began, give or take the clock's rounding
  EXPECT_EQ(crops, 2);
}

TEST_F(TwoHandTriggersTest, APendingDecisionBlocksTheTwoHandTriggersAndTheSwipe) {
  auto client = request("ls");
  twoOk(30);
  wheel(20);
  swipe(GestureKind::lShape);
  EXPECT_EQ(crops, 0);
  EXPECT_EQ(cockpits, 0);
  EXPECT_TRUE(layer.appSwitches.isEmpty());
  EXPECT_EQ(app->pending().size(), 1) << "the OK poses do not answer it";
}

TEST_F(TwoHandTriggersTest, WheelGripFistsToggleTheCockpitFistsAboveEachOtherNever) {
  wheel(13);
  EXPECT_EQ(cockpits, 1);
  for (int i = 0; i < 30; ++i)
    hands({{QPointF(0.5, 0.3), GestureKind::fist}, {QPointF(0.52, 0.7), GestureKind::fist}});
  EXPECT_EQ(cockpits, 1);
}

TEST_F(TwoHandTriggersTest, SwipeWithLShapeSwitchesApplicationsAnOpenPalmDoesNot) {
  swipe(GestureKind::five);
  EXPECT_TRUE(layer.appSwitches.isEmpty());
  swipe(GestureKind::lShape);
  ASSERT_EQ(layer.appSwitches.size(), 1);
  layer.trusted = false;
  swipe(GestureKind::lShape);
  EXPECT_EQ(layer.appSwitches.size(), 1) << "recognised, but nothing posted without trust";
}

}  // namespace runtimetest
