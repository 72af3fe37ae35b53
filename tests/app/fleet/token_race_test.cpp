// The token race: the worked gaps and edge cases of the ranking, the order of names with numbers,
// and the JSON forms of standings and gaps with the decoding errors and their texts.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include "fleet/token_race.h"

namespace {

QUuid cardId(int n) { return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 1); }

FleetRow agent(int n, const QString& name, std::optional<QString> session = std::nullopt) {
  FleetRow row;
  row.cardId = cardId(n);
  row.name = name;
  row.project = QStringLiteral("api");
  row.harness = AgentHarness::claudeCode;
  row.sessionId = session ? session : std::optional(QStringLiteral("s%1").arg(n));
  return row;
}

FleetRow shell(int n) {
  FleetRow row = agent(n, QStringLiteral("zsh"));
  row.harness.reset();
  return row;
}

SessionTokens tokens(qint64 count) {
  return {count, QDateTime(QDate(2026, 3, 14), QTime(10, 0), QTimeZone::utc())};
}

QStringList namesOf(const QList<RaceStanding>& standings) {
  QStringList names;
  for (const RaceStanding& s : standings) names << s.row.name;
  return names;
}

}  // namespace

TEST(TokenRaceTest, GapsToTheCardAbove) {
  struct Case {
    qint64 above, below;
    RaceDelta expected;
  };
  const Case cases[] = {
      {1000, 995, RaceDelta::below(1)},       {1000, 996, RaceDelta::belowUnderOne()},
      {3, 2, RaceDelta::below(33)},           {7, 1, RaceDelta::below(86)},
      {1000, 0, RaceDelta::below(100)},       {500, 500, RaceDelta::tied()},
      {0, 0, RaceDelta::unknown()},           {-5, -5, RaceDelta::unknown()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TokenRace::gap(c.above, c.below), c.expected) << c.above << " " << c.below;
    // The same pair ranked by the race itself.
    const QList<RaceStanding> race =
        TokenRace::standings({agent(1, "a"), agent(2, "b")}, {{"s1", tokens(c.above)}, {"s2", tokens(c.below)}});
    ASSERT_EQ(race.size(), 2);
    if (c.above != c.below) {
      EXPECT_EQ(race[1].delta, c.expected) << c.above << " " << c.below;
    }
  }
}

TEST(TokenRaceTest, RanksMeasuredCardsByTokensThenNameAndLeavesShellsOut) {
  EXPECT_TRUE(TokenRace::standings({}, {}).isEmpty());
  EXPECT_TRUE(TokenRace::standings({shell(1), shell(2)}, {{"s1", tokens(9)}}).isEmpty());

  const QList<FleetRow> rows{agent(1, "half"), shell(2), agent(3, "zero-a"), agent(4, "none"),
                             agent(5, "leader"), agent(6, "zero-b"), agent(7, "no session", QString("gone"))};
  const QHash<QString, SessionTokens> totals{
      {"s1", tokens(500)}, {"s3", tokens(0)}, {"s5", tokens(1000)}, {"s6", tokens(0)}, {"s2", tokens(99999)}};
  const QList<RaceStanding> race = TokenRace::standings(rows, totals);
  EXPECT_EQ(namesOf(race), (QStringList{"leader", "half", "zero-a", "zero-b", "no session", "none"}));
  EXPECT_EQ(race[0].delta, RaceDelta::leader());
  EXPECT_EQ(race[0].fraction, 1.0);
  EXPECT_EQ(race[1].fraction, 0.5);
  EXPECT_EQ(race[1].delta, RaceDelta::below(50));
  EXPECT_EQ(race[2].fraction, 0.0);
  EXPECT_EQ(race[2].delta, RaceDelta::below(100));
  EXPECT_EQ(race[3].delta, RaceDelta::unknown()) << "0 below 0 is not a tie";
  EXPECT_EQ(race[4].delta, RaceDelta::unknown());
  EXPECT_EQ(race[4].tokens, std::nullopt);
  EXPECT_EQ(race[4].lastAt, std::nullopt);
  EXPECT_EQ(race[5].fraction, 0.0);
  EXPECT_EQ(race[0].id(), cardId(5));
  EXPECT_EQ(race[0].row, rows[4]);
  EXPECT_EQ(race[0].lastAt, tokens(0).lastAt);
}

TEST(TokenRaceTest, WithoutTotalsTheFirstByNameLeadsAndTheRestAreUnknown) {
  const QList<RaceStanding> race = TokenRace::standings({agent(1, "b"), agent(2, "a"), agent(3, "c")}, {});
  EXPECT_EQ(namesOf(race), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(race[0].delta, RaceDelta::leader());
  EXPECT_EQ(race[0].tokens, std::nullopt);
  for (const RaceStanding& s : race.mid(1)) EXPECT_EQ(s.delta, RaceDelta::unknown());
  for (const RaceStanding& s : race) EXPECT_EQ(s.fraction, 0.0);
}

TEST(TokenRaceTest, EqualCountsAreTiedAndOrderedByNameWithNumbersByValue) {
  const QList<RaceStanding> race = TokenRace::standings(
      {agent(1, "wt-10"), agent(2, "wt-2"), agent(3, "WT-2")}, {{"s1", tokens(40)}, {"s2", tokens(40)}, {"s3", tokens(40)}});
  EXPECT_EQ(namesOf(race), (QStringList{"wt-2", "WT-2", "wt-10"})) << "equal names keep the fleet's order";
  EXPECT_EQ(race[1].delta, RaceDelta::tied());
  EXPECT_EQ(race[2].delta, RaceDelta::tied());
}

TEST(TokenRaceTest, AStandingKeepsItsCardIdentityAsItsPlaceChanges) {
  const QList<FleetRow> rows{agent(1, "a"), agent(2, "b")};
  const auto before = TokenRace::standings(rows, {{"s1", tokens(10)}, {"s2", tokens(5)}});
  const auto after = TokenRace::standings(rows, {{"s1", tokens(10)}, {"s2", tokens(50)}});
  EXPECT_EQ(before[0].id(), cardId(1));
  EXPECT_EQ(after[1].id(), cardId(1));
}

TEST(RaceJsonTest, DeltasHaveOneCaseKeyWithAnObject) {
  const std::pair<RaceDelta, const char*> forms[] = {
      {RaceDelta::leader(), R"({"leader":{}})"},
      {RaceDelta::unknown(), R"({"unknown":{}})"},
      {RaceDelta::tied(), R"({"tied":{}})"},
      {RaceDelta::belowUnderOne(), R"({"belowUnderOne":{}})"},
      {RaceDelta::below(12), R"({"below":{"_0":12}})"},
  };
  for (const auto& [delta, json] : forms) {
    EXPECT_EQ(delta.toJson(), QByteArray(json));
    EXPECT_EQ(RaceDelta::fromJson(QJsonDocument::fromJson(json).object()), delta) << json;
  }
  EXPECT_EQ(RaceDelta::fromJson(QJsonDocument::fromJson(R"({"tied":{},"extra":1})").object()), RaceDelta::tied());
}

TEST(RaceJsonTest, DecodingFailuresSayWhy) {
  const std::pair<const char*, const char*> failures[] = {
      {R"({})", "Invalid number of keys found, expected one."},
      {R"({"other":{}})", "Invalid number of keys found, expected one."},
      {R"({"tied":{},"leader":{}})", "Invalid number of keys found, expected one."},
      {R"({"tied":1})", "Expected to decode a keyed object under \"tied\" but found another value."},
      {R"({"below":{}})", "No value associated with key \"_0\"."},
      {R"({"below":{"_0":"12"}})", "Expected to decode Int under \"_0\" but found another value."},
      {R"({"below":{"_0":1.5}})", "Expected to decode Int under \"_0\" but found another value."},
  };
  for (const auto& [json, text] : failures) {
    QString error;
    EXPECT_EQ(RaceDelta::fromJson(QJsonDocument::fromJson(json).object(), &error), std::nullopt) << json;
    EXPECT_EQ(error, QString::fromUtf8(text)) << json;
  }
  QString error;
  EXPECT_EQ(RaceDelta::fromJson(QJsonValue(3), &error), std::nullopt);
  EXPECT_FALSE(error.isEmpty());
}

TEST(RaceJsonTest, StandingsRoundTripAndRequireTheirKeys) {
  RaceStanding full{agent(1, "api \"x\""), 1234, tokens(1).lastAt, 0.25, RaceDelta::below(7)};
  const QByteArray json = full.toJson().value();
  EXPECT_TRUE(json.startsWith("{\"row\":{"));
  EXPECT_TRUE(json.contains("\"tokens\":1234,\"lastAt\":\"2026-03-14T10:00:00Z\",\"fraction\":0.25,"
                            "\"delta\":{\"below\":{\"_0\":7}}}"));
  EXPECT_EQ(RaceStanding::fromJson(json), full);

  RaceStanding bare{agent(2, "b"), std::nullopt, std::nullopt, 0, RaceDelta::leader()};
  const QByteArray bareJson = bare.toJson().value();
  EXPECT_FALSE(bareJson.contains("tokens"));
  EXPECT_FALSE(bareJson.contains("lastAt"));
  EXPECT_EQ(RaceStanding::fromJson(bareJson), bare);

  const QJsonObject object = QJsonDocument::fromJson(json).object();
  for (const char* key : {"row", "fraction", "delta"}) {
    QJsonObject missing = object;
    missing.remove(QLatin1String(key));
    QString error;
    EXPECT_EQ(RaceStanding::fromJson(missing, FleetDateCodec::iso(), &error), std::nullopt) << key;
    EXPECT_FALSE(error.isEmpty()) << key;
  }
  QJsonObject fractional = object;
  fractional.insert("tokens", 1.5);
  EXPECT_EQ(RaceStanding::fromJson(fractional), std::nullopt);
  EXPECT_EQ(RaceStanding::fromJson(QByteArray("[1]")), std::nullopt);
}
