// The pose vocabulary and the classifier, on hands made to measure.
#include <gtest/gtest.h>

#include <limits>

#include "gestures/gesture_classifier.h"
#include "gestures/gesture_kind.h"
#include "kit/localization_manager.h"
#include "synthetic_hands.h"

namespace {

using SyntheticHands::Finger;
using SyntheticHands::HandShape;
using SyntheticHands::Thumb;

std::string kindName(GestureKind kind) { return GestureKinds::rawValue(kind).toStdString(); }

TEST(GestureKindTest, RawValuesAreExactAndReadBack) {
  const std::vector<std::pair<GestureKind, QString>> table{
      {GestureKind::none, "none"},           {GestureKind::thumbsUp, "\U0001F44D"}, {GestureKind::thumbsDown, "\U0001F44E"},
      {GestureKind::palm, "\u270B"},         {GestureKind::one, "1"},               {GestureKind::five, "5"},
      {GestureKind::fist, "\u270A"},         {GestureKind::ok, "\U0001F44C"},       {GestureKind::pinch, "\U0001F90F"},
      {GestureKind::shaka, "\U0001F919"},    {GestureKind::horns, "\U0001F918"},    {GestureKind::lShape, "\U0001FAF1"},
      {GestureKind::circleO, "\u2B55"}};
  for (const auto& [kind, raw] : table) {
    EXPECT_EQ(GestureKinds::rawValue(kind), raw);
    EXPECT_EQ(GestureKinds::fromRawValue(raw), kind) << raw.toStdString();
  }
  for (GestureKind kind : GestureKinds::allCases) EXPECT_EQ(GestureKinds::fromRawValue(GestureKinds::rawValue(kind)), kind);
  // A digit above 5, an emoji with a variation selector, an empty text, a case change.
  for (const QString& text : {QStringLiteral("6"), QStringLiteral("\u270B\uFE0F"), QString(), QStringLiteral("None")})
    EXPECT_FALSE(GestureKinds::fromRawValue(text).has_value()) << text.toStdString();
}

TEST(GestureKindTest, PermissionLabelsLocaliseOnlyTheDecisionKinds) {
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  EXPECT_EQ(GestureKinds::permissionLabel(GestureKind::thumbsUp), localized("Perm Yes"));
  EXPECT_EQ(GestureKinds::permissionLabel(GestureKind::one), localized("Perm Yes"));
  EXPECT_EQ(GestureKinds::permissionLabel(GestureKind::two), localized("Perm Always"));
  EXPECT_EQ(GestureKinds::permissionLabel(GestureKind::three), localized("Perm No"));
  EXPECT_EQ(GestureKinds::permissionLabel(GestureKind::four), localized("Perm Cancel"));
  EXPECT_NE(localized("Perm Yes"), QStringLiteral("Perm Yes"));
  EXPECT_EQ(GestureKinds::permissionLabel(GestureKind::five), QStringLiteral("5"));
  EXPECT_EQ(GestureKinds::permissionLabel(GestureKind::none), QStringLiteral("none"));
  EXPECT_EQ(GestureKinds::permissionLabel(GestureKind::shaka), QStringLiteral("\U0001F919"));
}

// Every kind the rules can produce, from a hand shaped for it.
TEST(GestureClassifierTest, EachProducibleKindFromItsHand) {
  for (GestureKind kind : GestureKinds::allCases) {
    if (kind == GestureKind::palm) continue;
    EXPECT_EQ(GestureClassifier::classify(SyntheticHands::pose(kind)), kind) << kindName(kind);
    // Where the hand is in the picture does not matter.
    EXPECT_EQ(GestureClassifier::classify(SyntheticHands::pose(kind, {0.2, 0.8})), kind) << kindName(kind);
  }
}

TEST(GestureClassifierTest, ShapesAtTheEdgesOfTheRules) {
  constexpr Finger E = Finger::extended, C = Finger::curled;
  struct Case {
    const char* name;
    HandShape shape;
    GestureKind expected;
  };
  const std::vector<Case> cases{
      {"the thumb of a thumbs-up with the little finger long is a shaka", {{C, C, C, E}, Thumb::up}, GestureKind::shaka},
      {"a thumb out of a curled hand, neither up nor down, counts one", {{C, C, C, C}, Thumb::besideIndex}, GestureKind::one},
      {"thumb on the index tip with a mix of the others falls through to the count",
       {{Finger::touchingThumb, E, C, C}, Thumb::touchingIndex}, GestureKind::one},
      {"index and middle out with the thumb out is an L, not three", {{E, E, C, C}, Thumb::side}, GestureKind::lShape},
      {"index and little out with the thumb out is three, never horns", {{E, C, C, E}, Thumb::side}, GestureKind::three},
      {"a finger open but not extended spoils the fist", {{Finger::openNotExtended, C, C, C}, Thumb::tucked}, GestureKind::none},
      // Knuckles at one point: the span is 0.02, not 0, so a thumb counts as out only beyond 0.019
      // of the palm centre (with a span of 0 every thumb would be out and both would be "one").
      {"knuckles at one point, thumb 0.01 from the palm centre", {{C, C, C, C}, Thumb::onPalm, true}, GestureKind::fist},
      {"knuckles at one point, thumb 0.02 from the palm centre", {{C, C, C, C}, Thumb::tucked, true}, GestureKind::one},
  };
  for (const Case& c : cases) EXPECT_EQ(GestureClassifier::classify(SyntheticHands::hand(c.shape)), c.expected) << c.name;
}

TEST(GestureClassifierTest, ConfidenceFloorsOfTheClassifierAndThePoints) {
  // 0.12 itself passes; 0.119 on any one joint the rules read gives none.
  const HandObservation atFloor = SyntheticHands::pose(GestureKind::two, {0.5, 0.5}, 0.12);
  EXPECT_EQ(GestureClassifier::classify(atFloor), GestureKind::two);
  for (HandJoint joint : {HandJoint::wrist, HandJoint::thumbTip, HandJoint::thumbIP, HandJoint::littlePIP}) {
    HandObservation shaky = atFloor;
    const auto& j = *shaky.joint(joint);
    shaky.setJoint(joint, j.point.x(), j.point.y(), 0.119);
    EXPECT_EQ(GestureClassifier::classify(shaky), GestureKind::none) << int(joint);
    HandObservation missing = atFloor;
    missing.clearJoint(joint);
    EXPECT_EQ(GestureClassifier::classify(missing), GestureKind::none) << int(joint);
  }
  // Joints the rules never read do not matter.
  HandObservation noDIP = atFloor;
  noDIP.clearJoint(HandJoint::indexDIP);
  noDIP.clearJoint(HandJoint::thumbCMC);
  EXPECT_EQ(GestureClassifier::classify(noDIP), GestureKind::two);

  // Knuckles at 0.15: classified, but no palm centre (its floor is 0.2).
  HandObservation unsureKnuckles = SyntheticHands::pose(GestureKind::four);
  for (HandJoint mcp : {HandJoint::indexMCP, HandJoint::middleMCP, HandJoint::ringMCP, HandJoint::littleMCP}) {
    const auto& j = *unsureKnuckles.joint(mcp);
    unsureKnuckles.setJoint(mcp, j.point.x(), j.point.y(), 0.15);
  }
  EXPECT_EQ(GestureClassifier::classify(unsureKnuckles), GestureKind::four);
  EXPECT_FALSE(GestureClassifier::palmCenter(unsureKnuckles).has_value());
  EXPECT_TRUE(GestureClassifier::indexTip(unsureKnuckles).has_value());
}

TEST(GestureClassifierTest, PalmCentreAndFingertip) {
  const HandObservation hand = SyntheticHands::pose(GestureKind::one, {0.3, 0.6});
  const auto palm = GestureClassifier::palmCenter(hand);
  ASSERT_TRUE(palm.has_value());
  EXPECT_NEAR(palm->x(), 0.3, 1e-12);
  EXPECT_NEAR(palm->y(), 0.6, 1e-12);
  const auto tip = GestureClassifier::indexTip(hand);
  ASSERT_TRUE(tip.has_value());
  EXPECT_EQ(*tip, hand.joint(HandJoint::indexTip)->point);

  // An observation without readable points: no pose, no palm, no fingertip.
  const HandObservation empty;
  EXPECT_EQ(GestureClassifier::classify(empty), GestureKind::none);
  EXPECT_FALSE(GestureClassifier::palmCenter(empty).has_value());
  EXPECT_FALSE(GestureClassifier::indexTip(empty).has_value());

  // A non-finite value makes the joint absent.
  HandObservation broken = hand;
  broken.setJoint(HandJoint::indexTip, std::numeric_limits<double>::quiet_NaN(), 0.5, 0.9);
  broken.setJoint(HandJoint::indexMCP, 0.5, std::numeric_limits<double>::infinity(), 0.9);
  EXPECT_FALSE(broken.joint(HandJoint::indexTip).has_value());
  EXPECT_FALSE(GestureClassifier::indexTip(broken).has_value());
  EXPECT_FALSE(GestureClassifier::palmCenter(broken).has_value());
  EXPECT_EQ(GestureClassifier::classify(broken), GestureKind::none);
}

}  // namespace
