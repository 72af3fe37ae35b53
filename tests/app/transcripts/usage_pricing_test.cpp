// Model prices, context windows, short names and turn costs.
#include <gtest/gtest.h>

#include "transcripts/usage_pricing.h"

TEST(UsagePricing, CanonicalIdDropsOneDateStamp) {
  struct Case {
    const char* id;
    const char* canonical;
  } cases[] = {
      {"claude-opus-4-5-20251101", "claude-opus-4-5"},
      {"claude-opus-4-5", "claude-opus-4-5"},
      {"claude-opus-4-5-2025110", "claude-opus-4-5-2025110"},   // seven digits
      {"claude-opus-4-520251101", "claude-opus-4-520251101"},   // no hyphen
      {"x-20251101-20251101", "x-20251101"},                    // only one stamp
      {"-20251101", "-20251101"},                               // exactly nine characters
      {"a-20251101", "a"},
      {"Claude-Opus-4-5-2025110a", "Claude-Opus-4-5-2025110a"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UsagePricing::canonical(QString::fromLatin1(c.id)), QLatin1String(c.canonical)) << c.id;
}

TEST(UsagePricing, LooksUpTheTablesByCanonicalId) {
  EXPECT_EQ(UsagePricing::rate("claude-haiku-4-5-20251001"), (UsagePricing::Rate{1, 5}));
  EXPECT_EQ(UsagePricing::rate("claude-fable-5"), (UsagePricing::Rate{10, 50}));
  EXPECT_EQ(UsagePricing::rate("claude-sonnet-5"), (UsagePricing::Rate{2, 10}));
  EXPECT_EQ(UsagePricing::contextWindow("claude-haiku-4-5"), 200'000);
  EXPECT_EQ(UsagePricing::contextWindow("claude-sonnet-4-6-20260101"), 1'000'000);
  // Priced but without a known window.
  EXPECT_TRUE(UsagePricing::rate("claude-opus-4-5"));
  EXPECT_EQ(UsagePricing::contextWindow("claude-opus-4-5"), std::nullopt);
  EXPECT_EQ(UsagePricing::contextWindow("claude-sonnet-4-5-20250929"), std::nullopt);
  EXPECT_EQ(UsagePricing::shortName("claude-opus-4-8-20260301"), "Opus 4.8");
  // Unknown models: no price, the canonical id as the name, no cost.
  EXPECT_EQ(UsagePricing::rate("gpt-5-20250807"), std::nullopt);
  EXPECT_EQ(UsagePricing::shortName("gpt-5-20250807"), "gpt-5");
  EXPECT_EQ(UsagePricing::turnCost("gpt-5", {1, 1, 1, 1, 1}), std::nullopt);
  EXPECT_EQ(UsagePricing::turnCostWithoutCache("gpt-5", {1, 1, 1, 1, 1}), std::nullopt);
}

TEST(UsagePricing, ShortNamesLeadBackToExactlyOneId) {
  const char* ids[] = {"claude-fable-5",   "claude-mythos-5",   "claude-opus-5",
                       "claude-opus-4-8",  "claude-opus-4-7",   "claude-opus-4-6",
                       "claude-opus-4-5",  "claude-sonnet-5",   "claude-sonnet-4-6",
                       "claude-sonnet-4-5", "claude-haiku-4-5"};
  for (const char* id : ids) {
    const QString name = UsagePricing::shortName(QString::fromLatin1(id));
    EXPECT_EQ(UsagePricing::canonicalId(name), QLatin1String(id)) << id;
    EXPECT_EQ(UsagePricing::rateForShortName(name), UsagePricing::rate(QString::fromLatin1(id)));
  }
  EXPECT_EQ(UsagePricing::rateForShortName("Haiku 4.5"), (UsagePricing::Rate{1, 5}));
  EXPECT_EQ(UsagePricing::rateForShortName("haiku 4.5"), std::nullopt);
  EXPECT_EQ(UsagePricing::canonicalId(" Haiku 4.5"), std::nullopt);
  EXPECT_EQ(UsagePricing::canonicalId("claude-haiku-4-5"), std::nullopt);
}

TEST(UsagePricing, TurnCostsWithAndWithoutCache) {
  const UsagePricing::TurnTokens tokens{1'000, 100, 10'000, 2'000, 0};
  EXPECT_DOUBLE_EQ(*UsagePricing::turnCost("claude-opus-4-5-20251101", tokens), 0.025);
  EXPECT_DOUBLE_EQ(*UsagePricing::turnCostWithoutCache("claude-opus-4-5", tokens), 0.0675);
  // One-hour writes cost twice the input price.
  EXPECT_DOUBLE_EQ(UsagePricing::turnCost(UsagePricing::Rate{3, 15}, {0, 0, 0, 0, 1'000'000}), 6.0);
  EXPECT_DOUBLE_EQ(UsagePricing::turnCostWithoutCache(UsagePricing::Rate{3, 15}, {0, 0, 0, 0, 1'000'000}), 3.0);
}
