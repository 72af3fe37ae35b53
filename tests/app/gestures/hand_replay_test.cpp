// The replay detector: recorded answers one per detection, the last repeated, and every kind of
// bad line taken as a detection failure.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "gestures/gesture_classifier.h"
#include "gestures/replay_hand_pose_detector.h"
#include "support/test_env.h"
#include "synthetic_hands.h"

namespace {

QByteArray hand21(const QByteArray& joint, int count = 21) {
  QByteArrayList joints;
  for (int i = 0; i < count; ++i) joints.append(joint);
  return "[" + joints.join(',') + "]";
}

TEST(HandReplayTest, BadLinesAreFailuresNotNoHand) {
  const QByteArray good = hand21("[0.5,0.5,0.9]");
  const std::vector<std::pair<const char*, QByteArray>> bad{
      {"not JSON", "hands: none"},
      {"a JSON array", "[1,2,3]"},
      {"20 joints", "{\"hands\":[" + hand21("[0.5,0.5,0.9]", 20) + "]}"},
      {"22 joints", "{\"hands\":[" + hand21("[0.5,0.5,0.9]", 22) + "]}"},
      {"NaN", "{\"hands\":[" + hand21("[NaN,0.5,0.9]") + "]}"},
      {"a string coordinate", "{\"hands\":[" + hand21("[\"0.5\",0.5,0.9]") + "]}"},
      {"1e308", "{\"hands\":[" + hand21("[1e308,0.5,0.9]") + "]}"},
      {"a confidence above 1", "{\"hands\":[" + hand21("[0.5,0.5,1.5]") + "]}"},
      {"a joint of two numbers", "{\"hands\":[" + hand21("[0.5,0.5]") + "]}"},
      {"hands not a list", "{\"hands\":{}}"},
      {"no hands key", "{\"hand\":[]}"},
      {"a fail line", "{\"fail\":true}"},
      {"one good hand and one bad", "{\"hands\":[" + good + "," + hand21("null") + "]}"},
  };
  for (const auto& [name, line] : bad) EXPECT_FALSE(ReplayHandPoseDetector::parseLine(line).has_value()) << name;

  const auto none = ReplayHandPoseDetector::parseLine("{\"hands\":[]}");
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  const auto one = ReplayHandPoseDetector::parseLine("{\"hands\":[" + good + "]}");
  ASSERT_TRUE(one.has_value());
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ(one->front().joint(HandJoint::littleTip)->point, QPointF(0.5, 0.5));
}

TEST(HandReplayTest, ThreeHandsKeepTheFirstTwo) {
  const QByteArray line = SyntheticHands::replayLine({SyntheticHands::pose(GestureKind::one, {0.2, 0.5}),
                                                      SyntheticHands::pose(GestureKind::two, {0.5, 0.5}),
                                                      SyntheticHands::pose(GestureKind::three, {0.8, 0.5})});
  const auto hands = ReplayHandPoseDetector::parseLine(line);
  ASSERT_TRUE(hands.has_value());
  ASSERT_EQ(hands->size(), 2u);
  EXPECT_EQ(GestureClassifier::classify((*hands)[0]), GestureKind::one);
  EXPECT_EQ(GestureClassifier::classify((*hands)[1]), GestureKind::two);
}

TEST(HandReplayTest, HugeLineFailsWithoutBeingParsed) {
  // 10 MB of a valid-looking array: refused by length, quickly.
  QByteArray huge = "{\"hands\":[" + hand21("[0.5,0.5,0.9]");
  while (huge.size() < 10 * 1024 * 1024) huge += "," + hand21("[0.5,0.5,0.9]");
  huge += "]}";
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(ReplayHandPoseDetector::parseLine(huge).has_value());
  EXPECT_LT(timer.elapsed(), 2000);

  ReplayHandPoseDetector detector(huge + "\n" + SyntheticHands::replayLine({}) + "\n");
  ASSERT_EQ(detector.answerCount(), 2u);
  EXPECT_FALSE(detector.detect({}, 1).has_value());
  EXPECT_TRUE(detector.detect({}, 1).has_value());
}

TEST(HandReplayTest, AnswersInOrderThenRepeatsTheLast) {
  const QByteArray recording = SyntheticHands::replayLine({SyntheticHands::pose(GestureKind::fist)}) + "\n\n" +
                               SyntheticHands::failLine() + "\n" + "garbage\n" +
                               SyntheticHands::replayLine({SyntheticHands::pose(GestureKind::shaka)});  // no final line feed
  ReplayHandPoseDetector detector(recording);
  ASSERT_EQ(detector.answerCount(), 4u);  // the blank line is no answer
  const auto first = detector.detect({}, 5);
  ASSERT_TRUE(first && first->size() == 1);
  EXPECT_EQ(GestureClassifier::classify(first->front()), GestureKind::fist);
  EXPECT_FALSE(detector.detect({}, 5).has_value());
  EXPECT_FALSE(detector.detect({}, 5).has_value());
  for (int i = 0; i < 3; ++i) {
    const auto last = detector.detect({}, 5);
    ASSERT_TRUE(last && last->size() == 1);
    EXPECT_EQ(GestureClassifier::classify(last->front()), GestureKind::shaka);
  }
  // Nothing recorded: every detection fails.
  ReplayHandPoseDetector empty("\n");
  EXPECT_FALSE(empty.detect({}, 1).has_value());
}

// The streams shipped for trying gestures by hand show what their names say, inside the default
// target.
TEST(HandReplayTest, ShippedStreamsShowTheirPose) {
  const std::vector<std::pair<const char*, GestureKind>> streams{
      {"thumbs-up", GestureKind::thumbsUp}, {"two", GestureKind::two}, {"four", GestureKind::four}, {"shaka", GestureKind::shaka}};
  for (const auto& [name, kind] : streams) {
    const auto recording = ReplayHandPoseDetector::readRecording(
        testenv::source(QStringLiteral("tools/prompt-preview/streams/%1.jsonl").arg(QLatin1String(name))));
    ASSERT_TRUE(recording.has_value()) << name;
    ReplayHandPoseDetector detector(*recording);
    ASSERT_GE(detector.answerCount(), 1u) << name;
    for (std::size_t i = 0; i < detector.answerCount(); ++i) {
      const auto hands = detector.detect({}, 5);
      ASSERT_TRUE(hands && hands->size() == 1) << name << " line " << i + 1;
      EXPECT_EQ(GestureClassifier::classify(hands->front()), kind) << name << " line " << i + 1;
    }
  }
}

}  // namespace
