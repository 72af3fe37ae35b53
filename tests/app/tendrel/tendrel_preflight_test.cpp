// The hazards of a supervised launch and the fork candidates' first-message difference.
#include <gtest/gtest.h>

#include "tendrel/tendrel_fork_candidate.h"
#include "tendrel/tendrel_preflight.h"

namespace {

using Kind = TendrelHazard::Kind;
const QString kOpenRouter = QStringLiteral("http://127.0.0.1:9/api");

TEST(TendrelPreflight, HazardsOfTheEnvironmentAndTheModel) {
  struct Case {
    const char* name;
    QMap<QString, QString> env;
    std::optional<QString> model;
    QList<TendrelHazard> expected;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, std::nullopt, {}},
      {"caching off, padded", {{"DISABLE_PROMPT_CACHING_HAIKU", " On\t"}}, std::nullopt,
       {{Kind::cachingDisabled, "DISABLE_PROMPT_CACHING_HAIKU"}}},
      {"caching words that are not true", {{"DISABLE_PROMPT_CACHING", "2"}, {"DISABLE_PROMPT_CACHING_X", "enabled"},
                                           {"DISABLE_PROMPT_CACHING_Y", "1\n"}, {"disable_prompt_caching", "1"}},
       std::nullopt, {}},
      {"blank gateway", {{"ANTHROPIC_BASE_URL", "  \t "}}, std::nullopt, {}},
      {"OpenRouter with a path", {{"ANTHROPIC_BASE_URL", "  " + kOpenRouter + "/v1 "}}, std::nullopt,
       {{Kind::openRouterGateway, "  " + kOpenRouter + "/v1 "}}},
      {"OpenRouter in capitals", {{"ANTHROPIC_BASE_URL", kOpenRouter.toUpper()}}, std::nullopt,
       {{Kind::customGateway, kOpenRouter.toUpper()}}},
      {"tool search", {{"ENABLE_TOOL_SEARCH", "OFF"}}, std::nullopt, {{Kind::toolSearchOff, "ENABLE_TOOL_SEARCH"}}},
      {"tool search on", {{"ENABLE_TOOL_SEARCH", "1"}, {"ENABLE_TOOL_SEARCH_X", "0"}}, QString("claude-opus-5"), {}},
      {"dated expensive model", {}, QString("claude-fable-5-20260101"), {{Kind::expensiveModel, "Fable 5"}}},
      {"mythos", {}, QString("claude-mythos-5"), {{Kind::expensiveModel, "Mythos 5"}}},
      {"plan mode", {}, QString("opusplan"), {{Kind::planModeSwitching, "opusplan"}}},
      {"everything in order",
       {{"ENABLE_TOOL_SEARCH", "no"}, {"DISABLE_PROMPT_CACHING", "yes"}, {"ANTHROPIC_BASE_URL", "https://gw.example"},
        {"DISABLE_PROMPT_CACHING_OPUS", "TRUE"}},
       QString("claude-fable-5"),
       {{Kind::customGateway, "https://gw.example"},
        {Kind::cachingDisabled, "DISABLE_PROMPT_CACHING"},
        {Kind::cachingDisabled, "DISABLE_PROMPT_CACHING_OPUS"},
        {Kind::toolSearchOff, "ENABLE_TOOL_SEARCH"},
        {Kind::expensiveModel, "Fable 5"}}},
  };
  for (const Case& c : cases) {
    const QList<TendrelHazard> found = TendrelPreflight::hazards(c.env, c.model, kOpenRouter);
    EXPECT_EQ(found, c.expected) << c.name;
  }
  EXPECT_EQ((TendrelHazard{Kind::cachingDisabled, "DISABLE_PROMPT_CACHING_HAIKU"}).id(),
            "cachingDisabled|DISABLE_PROMPT_CACHING_HAIKU");
}

TEST(TendrelForkCandidate, FirstMessageDifference) {
  EXPECT_DOUBLE_EQ(*TendrelForkCandidate::delta(50000, 40000, "claude-opus-5", 3600), 0.48);
  EXPECT_DOUBLE_EQ(*TendrelForkCandidate::delta(1000, 100000, "claude-opus-5-20260101", 300),
                   (1.25 * 1000 - 0.1 * 100000) * 5 / 1e6);  // may be negative
  EXPECT_FALSE(TendrelForkCandidate::delta(0, 40000, "claude-opus-5", 300));
  EXPECT_FALSE(TendrelForkCandidate::delta(50000, 0, "claude-opus-5", 300));
  EXPECT_FALSE(TendrelForkCandidate::delta(50000, 40000, "unpriced", 300));
}

}  // namespace
