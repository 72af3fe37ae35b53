#include <gtest/gtest.h>

#include <QTimeZone>

#include "bridge/agent_targets.h"
#include "bridge/send_destination.h"

namespace {

const QDateTime kBase = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

AgentTarget card(const QString& cwd, int second) {
  const QUuid id = QUuid::createUuid();
  return {id.toString(QUuid::WithoutBraces).toUpper(), QStringLiteral("card"), cwd, AgentTarget::Route::cockpit(id),
          kBase.addSecs(second)};
}

ChannelSession channel(const QString& cwd, int second) {
  ChannelSession session;
  session.instance = QUuid::createUuid().toString(QUuid::WithoutBraces);
  session.cwd = cwd;
  session.name = QStringLiteral("channel");
  session.port = 4000 + second;
  session.startedAt = kBase.addSecs(second);
  return session;
}

TEST(AgentTargets, BuildSortsNewestFirstKeepingCardsBeforeChannelsOnTies) {
  EXPECT_TRUE(AgentTargets::build({}, {}).isEmpty());
  const AgentTarget older = card(QStringLiteral("/a"), 1);
  const AgentTarget tied = card(QStringLiteral("/b"), 5);
  const ChannelSession sameInstant = channel(QStringLiteral("/c"), 5);
  const ChannelSession newest = channel(QStringLiteral("/d"), 9);
  const QList<AgentTarget> built = AgentTargets::build({older, tied}, {sameInstant, newest});
  ASSERT_EQ(built.size(), 4);
  EXPECT_EQ(built.at(0).id, newest.instance);
  EXPECT_EQ(built.at(1), tied);
  EXPECT_EQ(built.at(2).id, sameInstant.instance);
  EXPECT_EQ(*built.at(2).route.channelSession(), sameInstant);
  EXPECT_EQ(built.at(2).cwd, QStringLiteral("/c"));
  EXPECT_EQ(built.at(3), older);
}

TEST(AgentTargets, Pick) {
  const AgentTarget a = card(QStringLiteral("/A"), 9);
  const AgentTarget b = card(QStringLiteral("/B"), 1);
  const AgentTarget aOlder = card(QStringLiteral("/A"), 5);
  const QList<AgentTarget> ab = AgentTargets::build({a, b}, {});
  using O = std::optional<QString>;
  struct Case {
    QList<AgentTarget> targets;
    O pinned;
    O focused;
    std::optional<AgentTarget> expected;
  };
  const QList<Case> cases = {
      {{}, QStringLiteral("/A"), QStringLiteral("/A"), std::nullopt},
      {{b}, QStringLiteral("/X"), QStringLiteral("/Y"), b},
      {ab, QStringLiteral("/B"), std::nullopt, b},
      {ab, QStringLiteral("/C"), QStringLiteral("/B"), b},
      {ab, QStringLiteral("/C"), QStringLiteral("/C"), a},
      {ab, std::nullopt, std::nullopt, a},
      {ab, QStringLiteral("/B/"), std::nullopt, a},  // folders compare exactly
      {AgentTargets::build({aOlder, a, b}, {}), QStringLiteral("/A"), QStringLiteral("/B"), a},
      {AgentTargets::build({aOlder, a, b}, {}), std::nullopt, QStringLiteral("/A"), a},
  };
  for (qsizetype i = 0; i < cases.size(); ++i) {
    const Case& c = cases.at(i);
    EXPECT_EQ(AgentTargets::pick(c.targets, c.pinned, c.focused), c.expected) << i;
  }
}

TEST(SendDestinations, Equality) {
  EXPECT_EQ(SendDestination::group(QStringLiteral("g")), SendDestination::group(QStringLiteral("g")));
  EXPECT_NE(SendDestination::session(QUuid::createUuid()), SendDestination::session(QUuid::createUuid()));
  EXPECT_NE(SendDestination::chat(), SendDestination::group(QString()));
  EXPECT_EQ(SendDestination::chat(), SendDestination::chat());
}

}  // namespace
