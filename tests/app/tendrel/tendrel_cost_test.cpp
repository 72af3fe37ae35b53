// The cost model of a cold cache: the resume penalty, the fresh session's cost and the
// recommendation between them, the tokens at risk and the keep-warm decision.
#include <gtest/gtest.h>

#include "expect_dollars.h"

#include "tendrel/tendrel_keepalive.h"
#include "tendrel/tendrel_resume.h"
#include "tendrel/tendrel_resume_cost.h"

namespace {

using TendrelKeepalive::Decision;
using TendrelResume::Recommendation;

const QString kOpus = QStringLiteral("claude-opus-5");  // 5 USD per million input tokens
const QDateTime kWindowArmed = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

TEST(TendrelCostTest, PenaltyTiersAndPrices) {
  const struct {
    qint64 prefix;
    double ttl;
    QString model;
    std::optional<double> penalty;
  } cases[] = {
      {100000, 3599, kOpus, 0.575},
      {100000, 3600, kOpus, 0.95},
      {100000, 300, "claude-opus-5-20260301", 0.575},
      {100000, 300, "claude-opus-5-2026030", std::nullopt},  // seven digits: no date suffix, no price
      {100000, 300, "local-llm", std::nullopt},
      {0, 300, kOpus, std::nullopt},
      {-5, 300, kOpus, std::nullopt},
  };
  for (const auto& c : cases)
    expectDollars(TendrelResume::penalty(c.prefix, c.ttl, c.model), c.penalty,
                  c.model.toStdString() + " ttl " + std::to_string(c.ttl));
}

TEST(TendrelCostTest, FreshCostAndRecommendation) {
  const auto cost = [](qint64 prefix, qint64 fresh, double ttl, const QString& model) {
    TendrelResumeCost estimate;
    estimate.prefixTokens = prefix;
    estimate.freshPrefixTokens = fresh;
    estimate.ttl = ttl;
    estimate.model = model;
    return estimate;
  };
  const struct {
    const char* what;
    TendrelResumeCost estimate;
    std::optional<double> freshCost;
    Recommendation recommendation;
  } cases[] = {
      {"twice the fresh prefix", cost(200000, 100000, 300, kOpus), 0.625, Recommendation::startFresh},
      {"1.99 times", cost(199000, 100000, 300, kOpus), 0.625, Recommendation::resume},
      {"one-hour write", cost(100000, 20000, 3600, kOpus), 0.2, Recommendation::startFresh},
      {"3599 s writes at 1.25", cost(100000, 20000, 3599, kOpus), 0.125, Recommendation::startFresh},
      {"no prefix", cost(0, 20000, 300, kOpus), 0.125, Recommendation::unknown},
      {"no fresh prefix", cost(100000, 0, 300, kOpus), std::nullopt, Recommendation::unknown},
      {"no price", cost(100000, 20000, 300, "local-llm"), std::nullopt, Recommendation::unknown},
  };
  for (const auto& c : cases) {
    expectDollars(c.estimate.freshCost(), c.freshCost, c.what);
    EXPECT_EQ(c.estimate.recommendation(), c.recommendation) << c.what;
  }
}

TEST(TendrelCostTest, TokensAtRisk) {
  EXPECT_EQ(TendrelKeepalive::tokensAtRisk(100000, true, 30000), 70000);
  EXPECT_EQ(TendrelKeepalive::tokensAtRisk(100000, false, 30000), 100000) << "nobody else works";
  EXPECT_EQ(TendrelKeepalive::tokensAtRisk(20000, true, 30000), 0) << "clamped at 0";
  EXPECT_EQ(TendrelKeepalive::tokensAtRisk(100000, true, std::nullopt), 100000) << "no floor known";
  EXPECT_EQ(TendrelKeepalive::tokensAtRisk(100000, true, 0), 100000);
}

TEST(TendrelCostTest, KeepWarmDecisionTable) {
  const auto inputs = [](double secondsLeft, int bottles, qint64 atRisk, double ttl = 300) {
    TendrelKeepalive::Inputs in;
    in.armedAt = kWindowArmed;
    in.ttl = ttl;
    in.now = kWindowArmed.addMSecs(qint64((ttl - secondsLeft) * 1000));
    in.prefixTokens = 100000;
    in.model = kOpus;
    in.bottlesUsed = bottles;
    in.tokensAtRisk = atRisk;
    return in;
  };
  TendrelKeepalive::Inputs unarmed = inputs(100, 0, 100000);
  unarmed.armedAt.reset();
  TendrelKeepalive::Inputs empty = inputs(100, 0, 100000);
  empty.prefixTokens = 0;
  TendrelKeepalive::Inputs unpriced = inputs(100, 0, 100000);
  unpriced.model = QStringLiteral("local-llm");
  const struct {
    const char* what;
    TendrelKeepalive::Inputs in;
    Decision decision;
  } cases[] = {
      {"30 s left", inputs(30, 0, 100000), Decision::feed},
      {"30.5 s left", inputs(30.5, 0, 100000), Decision::hold},
      {"0 s left, pings remain", inputs(0, 0, 100000), Decision::expired},
      {"past the window", inputs(-10, 3, 100000), Decision::expired},
      {"two pings used", inputs(10, 2, 100000), Decision::feed},
      {"three pings used", inputs(10, 3, 100000), Decision::exhausted},
      {"nothing at risk", inputs(10, 0, 0), Decision::notWorth},
      // 1.15 x 8696 > 0.1 x 100000 > 1.15 x 8695; with 1.9: 1.9 x 5263 = 9999.7.
      {"just worth it", inputs(10, 0, 8696), Decision::feed},
      {"just not worth it", inputs(10, 0, 8695), Decision::notWorth},
      {"one-hour tier", inputs(10, 0, 5264, 3600), Decision::feed},
      {"one-hour tier, not worth", inputs(10, 0, 5263, 3600), Decision::notWorth},
      {"no window", unarmed, Decision::unknown},
      {"no prefix", empty, Decision::unknown},
      {"no price", unpriced, Decision::unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(TendrelKeepalive::decide(c.in), c.decision) << c.what;

  // p x atRisk equal to 0.1 x prefix: 1.15 x 20000 = 0.1 x 230000, exactly.
  TendrelKeepalive::Inputs equal = inputs(10, 0, 20000);
  equal.prefixTokens = 230000;
  EXPECT_EQ(TendrelKeepalive::decide(equal), Decision::notWorth);
  equal.tokensAtRisk = 20001;
  EXPECT_EQ(TendrelKeepalive::decide(equal), Decision::feed);

  // The floor is subtracted only while another session works.
  TendrelKeepalive::Inputs covered = inputs(10, 0, TendrelKeepalive::tokensAtRisk(100000, true, 100000));
  EXPECT_EQ(TendrelKeepalive::decide(covered), Decision::notWorth);
  covered.tokensAtRisk = TendrelKeepalive::tokensAtRisk(100000, false, 100000);
  EXPECT_EQ(TendrelKeepalive::decide(covered), Decision::feed);

  EXPECT_EQ(TendrelKeepalive::name(Decision::notWorth), "notWorth");
  EXPECT_EQ(TendrelKeepalive::name(Decision::hold), "hold");
}

}  // namespace
