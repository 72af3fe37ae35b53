// The preflight sheet's state: its start from a proposed configuration, the budget that follows
// the model, the configuration it hands back, and the texts it derives (model hint, fork labels).
#include <gtest/gtest.h>

#include "gateways/tendrel_gateway_seams.h"
#include "kit/localization_manager.h"
#include "tendrel/preflight/preflight_sheet_state.h"
#include "tendrel/tendrel_preflight_audit.h"

namespace {

class PreflightSheetStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TendrelGatewaySeams::install();
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  }
  static TendrelPreflightRequest proposing(AmbrelConfig config) { return {QStringLiteral("/tmp/proj"), config}; }
  static qint64 largest(const QString& model) { return TendrelPreflightAudit::autocompactOptions(model).last(); }
};

TEST_F(PreflightSheetStateTest, StartsFromTheProposalWithFallbacks) {
  const struct {
    std::optional<QString> model;
    std::optional<QString> effort;
    QString shownModel;
    QString shownEffort;
  } cases[] = {
      {QStringLiteral("claude-opus-4-8"), QStringLiteral("xhigh"), "claude-opus-5", "xhigh"},
      {QStringLiteral("claude-haiku-4-5-20251001"), std::nullopt, "claude-haiku-4-5", "medium"},
      {std::nullopt, QStringLiteral("ultra"), "claude-opus-5", "medium"},
      {QStringLiteral("claude-sonnet-5"), QStringLiteral("low"), "claude-sonnet-5", "low"},
      {QStringLiteral("gpt-x"), QStringLiteral("max"), "claude-opus-5", "max"},
  };
  for (const auto& c : cases) {
    AmbrelConfig proposed;
    proposed.model = c.model;
    proposed.effort = c.effort;
    const PreflightSheetState state = PreflightSheetState::initial(proposing(proposed));
    EXPECT_EQ(state.model, c.shownModel) << c.model.value_or("-").toStdString();
    EXPECT_EQ(state.effort, c.shownEffort) << c.effort.value_or("-").toStdString();
    EXPECT_EQ(state.autocompact, largest(state.model));
    EXPECT_TRUE(state.loadingAudit);
    EXPECT_FALSE(state.origem);
  }
}

TEST_F(PreflightSheetStateTest, MemoryStartsOffAndPaceAndBudgetFollowTheProposal) {
  AmbrelConfig proposed;
  proposed.disableAutoMemory = false;
  proposed.forceFiveMinute = true;
  proposed.model = QStringLiteral("claude-opus-5");
  proposed.contextBudgetTokens = 120000;
  const PreflightSheetState state = PreflightSheetState::initial(proposing(proposed));
  EXPECT_TRUE(state.disableMemory);
  EXPECT_TRUE(state.burst);
  EXPECT_EQ(state.autocompact, TendrelPreflightAudit::clampAutocompact(120000, "claude-opus-5"));
  EXPECT_EQ(state.autocompact, 100000);
  EXPECT_FALSE(PreflightSheetState::initial(proposing(AmbrelConfig::standard())).burst);
}

TEST_F(PreflightSheetStateTest, BudgetFollowsTheModel) {
  PreflightSheetState untouched = PreflightSheetState::initial(proposing(AmbrelConfig::standard()));
  untouched.setModel("claude-haiku-4-5");
  EXPECT_EQ(untouched.autocompact, largest("claude-haiku-4-5"));

  PreflightSheetState touched = PreflightSheetState::initial(proposing(AmbrelConfig::standard()));
  touched.pickAutocompact(100000);
  touched.setModel("claude-haiku-4-5");
  EXPECT_TRUE(touched.autocompactTouched);
  EXPECT_EQ(touched.autocompact, TendrelPreflightAudit::clampAutocompact(100000, "claude-haiku-4-5"));
  touched.setModel("claude-opus-5");
  EXPECT_EQ(touched.autocompact, TendrelPreflightAudit::clampAutocompact(
                                     TendrelPreflightAudit::clampAutocompact(100000, "claude-haiku-4-5"), "claude-opus-5"));
}

TEST_F(PreflightSheetStateTest, ConfigurationDisablesTheUntickedServersInAuditOrder) {
  PreflightSheetState state = PreflightSheetState::initial(proposing(AmbrelConfig::standard()));
  EXPECT_TRUE(state.config().disabledMcpServers.isEmpty()) << "before the audit nothing is disabled";
  PreflightAuditSnapshot audit;
  for (const char* name : {"a", "b", "c", "a"}) audit.mcpServers << McpServerAudit{name, {}, McpServerAudit::Status::connected};
  state.takeAudit(audit);
  EXPECT_FALSE(state.loadingAudit);
  EXPECT_EQ(state.mcpEnabled.size(), 3) << "a name listed twice gives one entry";
  EXPECT_EQ(state.config().disabledMcpServers, (QStringList{"a", "b", "c"})) << "every server starts unticked";
  state.mcpEnabled["b"] = true;
  state.burst = true;
  state.effort = "high";
  const AmbrelConfig config = state.config();
  EXPECT_EQ(config.disabledMcpServers, (QStringList{"a", "c"}));
  EXPECT_TRUE(config.forceFiveMinute);
  EXPECT_EQ(config.model, QString("claude-opus-5"));
  EXPECT_EQ(config.effort, QString("high"));
  EXPECT_EQ(config.contextBudgetTokens, state.autocompact);
  EXPECT_TRUE(config.disableAutoMemory);
  // A second audit keeps the user's ticks.
  state.takeAudit(audit);
  EXPECT_TRUE(state.mcpEnabled.value("b"));
}

TEST_F(PreflightSheetStateTest, ModelHintKeys) {
  const std::pair<const char*, const char*> cases[] = {
      {"claude-haiku-4-5", "Preflight Model Hint Haiku"},    {"claude-haiku-4-5-20251001", "Preflight Model Hint Haiku"},
      {"claude-opus-5", "Preflight Model Hint Opus"},        {"claude-opus-4-8", "Preflight Model Hint Opus"},
      {"claude-fable-5", "Preflight Model Hint Fable"},      {"claude-mythos-5", "Preflight Model Hint Fable"},
      {"claude-sonnet-5", "Preflight Model Hint Sonnet"},    {"anything", "Preflight Model Hint Sonnet"},
  };
  for (const auto& [model, key] : cases) EXPECT_EQ(PreflightSheetState::modelHintKey(model), key) << model;
}

TEST_F(PreflightSheetStateTest, CandidateLabels) {
  const QDateTime now(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
  const auto label = [&](qint64 coldInSeconds, std::optional<double> delta) {
    return PreflightSheetState::rotulo({QUuid::createUuid(), "api", now.addSecs(coldInSeconds), 48000, delta}, now);
  };
  const QString base5 = localizedFormat("Preflight Candidate", {"api", "5", "48k"});
  const struct {
    qint64 coldIn;
    std::optional<double> delta;
    QString expected;
  } cases[] = {
      {330, std::nullopt, base5},
      {-300, std::nullopt, localizedFormat("Preflight Candidate", {"api", "0", "48k"})},
      {59, std::nullopt, localizedFormat("Preflight Candidate", {"api", "0", "48k"})},
      {330, 0.0, base5 + " " + localizedFormat("Preflight Candidate Saves", {"$0.00"})},
      {330, -0.004, base5 + " " + localizedFormat("Preflight Candidate Costs", {"$0.0040"})},
      {330, 150.0, base5 + " " + localizedFormat("Preflight Candidate Saves", {"$150"})},
      {330, 1.5, base5 + " " + localizedFormat("Preflight Candidate Saves", {"$1.50"})},
      {330, std::nan(""), base5 + " " + localizedFormat("Preflight Candidate Costs", {"$0.00"})},
  };
  for (const auto& c : cases) EXPECT_EQ(label(c.coldIn, c.delta), c.expected) << c.coldIn;
  EXPECT_EQ(PreflightSheetState::minutesUntil(now.addSecs(-61), now), 0);
  EXPECT_EQ(PreflightSheetState::minutesUntil(now.addSecs(119), now), 1);
}

}  // namespace
