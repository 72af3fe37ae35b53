// The supervisor configuration: its JSON form read leniently, its named values and hashing, and
// the context budgets a model allows.
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include "tendrel/ambrel_config.h"
#include "tendrel/tendrel_preflight_audit.h"

namespace {

AmbrelConfig decode(const char* json) {
  const auto config = AmbrelConfig::fromJson(QJsonDocument::fromJson(json).object());
  EXPECT_TRUE(config) << json;
  return config.value_or(AmbrelConfig::standard());
}

TEST(AmbrelConfigTest, OffAndStandard) {
  const QJsonObject off = AmbrelConfig::off().toJson();
  EXPECT_EQ(off, (QJsonObject{{"forceFiveMinute", false}, {"disableAutoMemory", false}, {"disabledMcpServers", QJsonArray()}}));
  EXPECT_TRUE(AmbrelConfig::fromJson(off)->isOff());

  const AmbrelConfig standard = AmbrelConfig::standard();
  EXPECT_TRUE(standard.isExperiment());
  EXPECT_EQ(standard.model, "claude-opus-5");
  EXPECT_EQ(standard.effort, "medium");
  EXPECT_EQ(standard.contextBudgetTokens, 900000);
  EXPECT_TRUE(standard.disableAutoMemory);
  EXPECT_FALSE(standard.forceFiveMinute);
  EXPECT_TRUE(standard.disabledMcpServers.isEmpty());
  EXPECT_EQ(standard.toJson().size(), 6);
  EXPECT_EQ(AmbrelConfig::fromJson(standard.toJson()), standard);

  AmbrelConfig oneServerOff;
  oneServerOff.disabledMcpServers = {"github"};
  EXPECT_TRUE(oneServerOff.isExperiment()) << "one switched-off server alone makes a supervised card";
}

TEST(AmbrelConfigTest, LenientDecodingFieldByField) {
  EXPECT_TRUE(decode("{}").isOff());
  EXPECT_TRUE(decode(R"({"model": 5, "forceFiveMinute": "yes"})").isOff());
  EXPECT_TRUE(decode(R"({"model": null, "effort": null, "contextBudgetTokens": null, "disabledMcpServers": null})").isOff());

  // Every field mistyped except one: that one survives, the rest take their off values.
  const AmbrelConfig mixed = decode(
      R"({"forceFiveMinute": 1, "model": "claude-opus-5", "effort": ["high"], "contextBudgetTokens": 1.5,
          "disableAutoMemory": "true", "disabledMcpServers": ["github", 7], "extra": true})");
  AmbrelConfig expected;
  expected.model = QStringLiteral("claude-opus-5");
  EXPECT_EQ(mixed, expected) << "an array holding a non-string is the field's off value";

  const AmbrelConfig full = decode(
      R"({"forceFiveMinute": true, "effort": "", "contextBudgetTokens": -4, "disableAutoMemory": true,
          "disabledMcpServers": ["b", "a"]})");
  EXPECT_TRUE(full.forceFiveMinute);
  EXPECT_EQ(full.effort, QString()) << "an empty effort is present";
  EXPECT_EQ(full.contextBudgetTokens, -4);
  EXPECT_EQ(full.disabledMcpServers, (QStringList{"b", "a"})) << "order kept";

  for (const QJsonValue& notAnObject : {QJsonValue(QJsonArray()), QJsonValue("{}"), QJsonValue(), QJsonValue(3)})
    EXPECT_FALSE(AmbrelConfig::fromJson(notAnObject));
}

TEST(AmbrelConfigTest, EqualValuesHashEqually) {
  AmbrelConfig a = AmbrelConfig::standard();
  AmbrelConfig b = AmbrelConfig::standard();
  EXPECT_EQ(qHash(a), qHash(b));
  EXPECT_EQ(qHash(a, 7), qHash(b, 7));
  QSet<AmbrelConfig> set{a, b, AmbrelConfig::off()};
  EXPECT_EQ(set.size(), 2);

  // Absent and present-but-empty differ, and the hash tells them apart.
  AmbrelConfig noEffort;
  AmbrelConfig emptyEffort;
  emptyEffort.effort = QString();
  EXPECT_NE(noEffort, emptyEffort);
  EXPECT_NE(qHash(noEffort), qHash(emptyEffort));
  b.disabledMcpServers = {"x"};
  EXPECT_NE(qHash(a), qHash(b));
}

TEST(AmbrelConfigTest, AutocompactOptionsAndClamping) {
  using List = QList<qint64>;
  const List million{60000, 100000, 150000, 180000, 200000, 350000, 500000, 700000, 900000};
  EXPECT_EQ(TendrelPreflightAudit::autocompactOptions("claude-opus-5"), million);
  EXPECT_EQ(TendrelPreflightAudit::autocompactOptions("claude-opus-4-6-20260101"), million) << "date suffix dropped";
  EXPECT_EQ(TendrelPreflightAudit::autocompactOptions("claude-haiku-4-5"), (List{60000, 100000, 150000}));
  EXPECT_EQ(TendrelPreflightAudit::autocompactOptions("local-llm"), million) << "unknown: a 1,000,000 window";
  EXPECT_EQ(TendrelPreflightAudit::optionsForWindow(std::nullopt), million);
  EXPECT_EQ(TendrelPreflightAudit::optionsForWindow(99'999), List{60000}) << "nothing fits: 60000 alone";
  EXPECT_EQ(TendrelPreflightAudit::optionsForWindow(139'999), List{60000});
  EXPECT_EQ(TendrelPreflightAudit::optionsForWindow(140'000), (List{60000, 100000})) << "the reserve is 40000 here";
  EXPECT_EQ(TendrelPreflightAudit::optionsForWindow(2'000'000), (List{60000, 100000, 150000, 180000, 200000, 350000,
                                                                      500000, 700000, 900000, 1000000}));

  const struct {
    qint64 value;
    const char* model;
    qint64 clamped;
  } cases[] = {
      {120000, "claude-opus-5", 100000}, {10, "claude-opus-5", 60000},       {5000000, "claude-haiku-4-5", 150000},
      {150000, "claude-opus-5", 150000}, {-1, "claude-haiku-4-5", 60000},    {900001, "claude-opus-5", 900000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TendrelPreflightAudit::clampAutocompact(c.value, c.model), c.clamped) << c.value << " " << c.model;
}

}  // namespace
