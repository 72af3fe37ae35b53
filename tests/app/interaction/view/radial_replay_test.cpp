// The recording that `make run ARGS="--hand-replay tests/app/interaction/view/fixtures/
// mouse_from_the_menu.jsonl"` plays (30 frames a second): it opens the menu, points at "Mouse" and
// holds ⭕, then moves the pointer with 👌 and clicks with ⭕. Its frames are fed here as the tick
// feeds them: the menu first, the pointer once cursor mode is on.
#include <gtest/gtest.h>

#include <QSettings>

#include "actuation/actuation.h"
#include "gestures/gesture_classifier.h"
#include "gestures/replay_hand_pose_detector.h"
#include "interaction/view/radial_menu_controller.h"
#include "screen/view/pointer_controller.h"
#include "support/fake_actuation_layer.h"
#include "support/test_env.h"
#include "usage/usage_store.h"

namespace {

// A recording shipped beside these tests; the settings are emptied first.
std::optional<QByteArray> shippedRecording(const QString& name) {
  QSettings().clear();
  return ReplayHandPoseDetector::readRecording(
      testenv::source(QStringLiteral("tests/app/interaction/view/fixtures/") + name));
}

// Feeds every frame of the recording to the menu, as the camera's pipeline does at 30 frames a
// second (no hand: the menu is told nothing is held); how often the menu opened, or none when a
// frame gave no detection at all.
std::optional<int> playThroughMenu(ReplayHandPoseDetector& detector, RadialMenuController& menu) {
  double now = 0;
  int opened = 0;
  for (std::size_t frame = 0; frame < detector.answerCount(); ++frame) {
    now += 1.0 / 30;
    const auto hands = detector.detect({}, 5);
    if (!hands) return std::nullopt;
    const bool wasOpen = menu.isOpen();
    if (hands->empty()) {
      menu.update(false, false, false, std::nullopt, std::nullopt, false, now);
    } else {
      const GestureKind pose = GestureClassifier::classify(hands->front());
      menu.update(pose == GestureKind::ok, pose == GestureKind::ok || pose == GestureKind::circleO,
                  pose == GestureKind::circleO, GestureClassifier::indexTip(hands->front()),
                  GestureClassifier::palmCenter(hands->front()), false, now);
    }
    if (!wasOpen && menu.isOpen()) ++opened;
  }
  return opened;
}

}  // namespace

TEST(RadialReplayTest, TheShippedRecordingEntersCursorModeFromTheMenuAndClicksOnce) {
  const auto recording = shippedRecording(QStringLiteral("mouse_from_the_menu.jsonl"));
  ASSERT_TRUE(recording);
  ReplayHandPoseDetector detector(*recording);
  FakeActuationLayer layer;
  Actuation::setLayer(&layer);
  UsageStore usage(UsageStore::Seams::inert());
  RadialMenuController menu(&usage);
  PointerController pointer;
  double now = 0;
  pointer.clock = [&] { return now; };
  for (int i = 0; i < 8; ++i) {
    if (i == 5)
      menu.root.push_back(RadialMenuItem::run(QStringLiteral("Mouse"), std::nullopt, [&] { pointer.startCursor(); }));
    else
      menu.root.push_back(RadialMenuItem::plain(QString::number(i), std::nullopt, RadialMenuItem::Kind::close));
  }
  int opened = 0;
  for (std::size_t frame = 0; frame < detector.answerCount(); ++frame) {
    now += 1.0 / 30;
    const auto hands = detector.detect({}, 5);
    ASSERT_TRUE(hands && hands->size() == 1) << "line " << frame + 1;
    const GestureKind pose = GestureClassifier::classify(hands->front());
    const std::optional<QPointF> palm = GestureClassifier::palmCenter(hands->front());
    if (pointer.mode() == PointerMode::cursor) {
      pointer.update(palm, pose == GestureKind::ok, pose == GestureKind::circleO, false);
      for (int step = 0; step < 3; ++step) pointer.smoothStep();
      continue;
    }
    const bool wasOpen = menu.isOpen();
    menu.update(pose == GestureKind::ok, pose == GestureKind::ok || pose == GestureKind::circleO,
                pose == GestureKind::circleO, GestureClassifier::indexTip(hands->front()), palm, false, now);
    if (!wasOpen && menu.isOpen()) ++opened;
  }
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(pointer.mode(), PointerMode::cursor) << "\"Mouse\" was chosen";
  EXPECT_FALSE(layer.warps.isEmpty()) << "the hand moved the pointer";
  EXPECT_EQ(layer.clicks.size(), 1);
  pointer.stop();
  Actuation::setLayer(nullptr);
}

// The recording that `make run ARGS="--hand-replay tests/app/interaction/view/fixtures/
// speak_chat_from_the_menu.jsonl"` plays: it opens the menu, points right at "Speak" and holds ⭕,
// then, in the submenu, points left at "Claude Chat" and holds ⭕ again; then no hand.
TEST(RadialReplayTest, TheShippedRecordingChoosesClaudeChatInTheSpeakSubmenu) {
  const auto recording = shippedRecording(QStringLiteral("speak_chat_from_the_menu.jsonl"));
  ASSERT_TRUE(recording);
  ReplayHandPoseDetector detector(*recording);
  UsageStore usage(UsageStore::Seams::inert());
  RadialMenuController menu(&usage);
  QStringList chosen;
  const auto item = [&](const QString& title) {
    return RadialMenuItem::run(title, std::nullopt, [&chosen, title] { chosen.append(title); });
  };
  const QStringList root{"Model", "Effort", "Mode", "Usage", "Show", "Mouse"};
  for (const QString& title : root) menu.root.push_back(item(title));
  menu.root.push_back(RadialMenuItem::submenu(QStringLiteral("Speak"), std::nullopt,
                                              {item("Cockpit"), item("Claude Chat"), item("Cursor"),
                                               RadialMenuItem::plain(QStringLiteral("Back"), std::nullopt,
                                                                     RadialMenuItem::Kind::back)}));
  menu.root.push_back(RadialMenuItem::plain(QStringLiteral("Close"), std::nullopt, RadialMenuItem::Kind::close));
  const std::optional<int> opened = playThroughMenu(detector, menu);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, 1);
  EXPECT_EQ(chosen, QStringList{"Claude Chat"});
  EXPECT_FALSE(menu.isOpen());
}

// The recording that `make run ARGS="--hand-replay tests/app/interaction/view/fixtures/
// model_opus_from_the_menu.jsonl"` plays: it opens the menu, points up at "Model" and holds ⭕,
// then, in the submenu, points at "Opus" (the second item) and holds ⭕ again; then no hand.
TEST(RadialReplayTest, TheShippedRecordingChoosesOpusInTheModelSubmenu) {
  const auto recording = shippedRecording(QStringLiteral("model_opus_from_the_menu.jsonl"));
  ASSERT_TRUE(recording);
  ReplayHandPoseDetector detector(*recording);
  UsageStore usage(UsageStore::Seams::inert());
  RadialMenuController menu(&usage);
  QStringList chosen;
  const auto item = [&](const QString& title) {
    return RadialMenuItem::run(title, std::nullopt, [&chosen, title] { chosen.append(title); });
  };
  menu.root.push_back(RadialMenuItem::submenu(
      QStringLiteral("Model"), std::nullopt,
      {item("Fable"), item("Opus"), item("Sonnet"), item("Haiku"),
       RadialMenuItem::plain(QStringLiteral("Back"), std::nullopt, RadialMenuItem::Kind::back)}));
  for (const char* title : {"Effort", "Mode", "Usage", "Show", "Mouse", "Speak"}) menu.root.push_back(item(QString::fromLatin1(title)));
  menu.root.push_back(RadialMenuItem::plain(QStringLiteral("Close"), std::nullopt, RadialMenuItem::Kind::close));
  ASSERT_TRUE(playThroughMenu(detector, menu));
  EXPECT_EQ(chosen, QStringList{"Opus"});
  EXPECT_FALSE(menu.isOpen());
}

// The recording that `make run ARGS="--hand-replay tests/app/interaction/view/fixtures/
// show_from_the_menu.jsonl"` plays: it opens the menu, points down at "Show" (opposite "Model")
// and holds ⭕; then no hand.
TEST(RadialReplayTest, TheShippedRecordingChoosesShow) {
  const auto recording = shippedRecording(QStringLiteral("show_from_the_menu.jsonl"));
  ASSERT_TRUE(recording);
  ReplayHandPoseDetector detector(*recording);
  UsageStore usage(UsageStore::Seams::inert());
  RadialMenuController menu(&usage);
  QStringList chosen;
  for (const char* title : {"Model", "Effort", "Mode", "Usage", "Show", "Mouse", "Speak"}) {
    const QString name = QString::fromLatin1(title);
    menu.root.push_back(RadialMenuItem::run(name, std::nullopt, [&chosen, name] { chosen.append(name); }));
  }
  menu.root.push_back(RadialMenuItem::plain(QStringLiteral("Close"), std::nullopt, RadialMenuItem::Kind::close));
  const std::optional<int> opened = playThroughMenu(detector, menu);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, 1);
  EXPECT_EQ(chosen, QStringList{"Show"});
  EXPECT_FALSE(menu.isOpen());
}
