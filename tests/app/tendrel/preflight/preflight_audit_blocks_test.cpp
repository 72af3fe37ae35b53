// How an audit is sorted into the preflight sheet's blocks, when each block shows, and the
// numbers of the context comparison.
#include <gtest/gtest.h>

#include "gateways/tendrel_gateway_seams.h"
#include "kit/localization_manager.h"
#include "tendrel/preflight/preflight_audit_blocks.h"
#include "tendrel/preflight/preflight_context_compare.h"

namespace {

using Kind = PreflightFinding::Kind;
using Status = McpServerAudit::Status;

PreflightFinding finding(Kind kind, const char* detail = "d") { return {kind, PreflightFinding::Severity::info, detail}; }

TEST(PreflightAuditBlocks, FindingsGoToTheirBlockInSnapshotOrder) {
  PreflightAuditSnapshot audit;
  audit.findings = {finding(Kind::heavyPlugin, "p"), finding(Kind::instructionFileLarge, "CLAUDE.md:640"),
                    finding(Kind::skillSuspect), finding(Kind::contextExcess), finding(Kind::cliUnavailable),
                    finding(Kind::bothInstructionFiles)};
  const auto kinds = [](const QList<PreflightFinding>& list) {
    QList<Kind> out;
    for (const PreflightFinding& f : list) out << f.kind;
    return out;
  };
  EXPECT_EQ(kinds(PreflightAuditBlocks::findingsOf(audit, PreflightAuditBlocks::mcpFindingKinds())),
            (QList<Kind>{Kind::heavyPlugin, Kind::cliUnavailable}));
  EXPECT_EQ(kinds(PreflightAuditBlocks::findingsOf(audit, PreflightAuditBlocks::instructionFindingKinds())),
            (QList<Kind>{Kind::instructionFileLarge, Kind::bothInstructionFiles}));
  EXPECT_EQ(kinds(PreflightAuditBlocks::findingsOf(audit, PreflightAuditBlocks::skillFindingKinds())),
            (QList<Kind>{Kind::skillSuspect}));
  for (const auto* set : {&PreflightAuditBlocks::mcpFindingKinds(), &PreflightAuditBlocks::instructionFindingKinds(),
                          &PreflightAuditBlocks::skillFindingKinds()})
    EXPECT_FALSE(set->contains(Kind::contextExcess));
}

TEST(PreflightAuditBlocks, WhenBlocksShow) {
  PreflightAuditSnapshot empty;
  EXPECT_FALSE(PreflightAuditBlocks::showsMcpBlock(empty));
  EXPECT_FALSE(PreflightAuditBlocks::showsInstructionsBlock(empty));

  PreflightAuditSnapshot cli;
  cli.findings = {finding(Kind::cliUnavailable)};
  EXPECT_TRUE(PreflightAuditBlocks::showsMcpBlock(cli));

  PreflightAuditSnapshot context;
  context.contextAudit = TendrelContextAudit{1, 500, 0, 10, std::nullopt, 0, 4};
  EXPECT_TRUE(PreflightAuditBlocks::showsInstructionsBlock(context));
  context.contextAudit->initialPrefix = 0;
  EXPECT_FALSE(PreflightAuditBlocks::showsInstructionsBlock(context));
  context.contextAudit = TendrelContextAudit{9000, std::nullopt, std::nullopt, 10, std::nullopt, 0, 2};
  EXPECT_FALSE(PreflightAuditBlocks::showsInstructionsBlock(context)) << "no floor";
  context.contextAudit.reset();
  context.findings = {finding(Kind::contextExcess)};
  EXPECT_FALSE(PreflightAuditBlocks::showsInstructionsBlock(context)) << "contextExcess is in no block";
}

TEST(PreflightAuditBlocks, UnpluggedWarningOnlyForATickedServerNotConnected) {
  PreflightAuditSnapshot audit;
  audit.mcpServers = {{"up", {}, Status::connected}, {"auth", {}, Status::needsAuth}};
  EXPECT_FALSE(PreflightAuditBlocks::warnsUnplugged(audit, {{"up", false}, {"auth", false}}));
  EXPECT_FALSE(PreflightAuditBlocks::warnsUnplugged(audit, {{"up", true}, {"auth", false}}));
  EXPECT_TRUE(PreflightAuditBlocks::warnsUnplugged(audit, {{"up", false}, {"auth", true}}));
  EXPECT_FALSE(PreflightAuditBlocks::warnsUnplugged(audit, {}));
}

TEST(PreflightAuditBlocks, EveryFindingAndHazardKeyIsInBothTables) {
  QStringList keys;
  for (Kind kind : {Kind::bothInstructionFiles, Kind::instructionFileLarge, Kind::instructionFileOverRecommended,
                    Kind::manyMcpServers, Kind::heavyPlugin, Kind::skillSuspect, Kind::contextExcess, Kind::cliUnavailable})
    keys << PreflightAuditBlocks::findingKey(kind);
  for (TendrelHazard::Kind kind : TendrelHazard::allKinds) keys << PreflightAuditBlocks::hazardKey(kind);
  EXPECT_EQ(keys.first(), "Preflight Finding bothInstructionFiles");
  EXPECT_EQ(keys.last(), "Preflight Hazard planModeSwitching");
  for (UILanguage language : {UILanguage::english, UILanguage::portuguese}) {
    LocalizationManager::shared().setCurrentLanguage(language);
    for (const QString& key : keys) EXPECT_NE(localized(key), key) << key.toStdString();
  }
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
}

TEST(PreflightContextCompare, BarWidthsShareOneScale) {
  const struct {
    qint64 value, floor, initial;
    double width;
  } cases[] = {
      {40000, 40000, 120000, 40000.0 * 140 / 120000}, {120000, 40000, 120000, 140}, {120000, 120000, 40000, 140},
      {40000, 120000, 40000, 40000.0 * 140 / 120000}, {0, 0, 5000, 3},             {1, 1, 1, 140},
      {0, 0, 0, 3},                                  {1, 1000000, 1, 3},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(PreflightContextCompare::barWidth(c.value, c.floor, c.initial), c.width, 1e-9) << c.value << "/" << c.floor << "/" << c.initial;
  EXPECT_NEAR(PreflightContextCompare::barWidth(40000, 40000, 120000), 46.7, 0.05);
}

TEST(PreflightContextCompare, ReadShareRoundsHalvesAwayFromZero) {
  const std::pair<double, qint64> cases[] = {{0.125, 13}, {0.5, 50}, {0.124, 12}, {0.005, 1}, {0, 0}, {1, 100}};
  for (const auto& [share, percent] : cases) EXPECT_EQ(PreflightContextCompare::readSharePercent(share), percent) << share;
}

TEST(PreflightContextCompare, LinesForAnAudit) {
  TendrelGatewaySeams::install();
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  EXPECT_FALSE(PreflightContextCompare::lines(std::nullopt));
  EXPECT_FALSE(PreflightContextCompare::lines(TendrelContextAudit{0, 40000, 0, 5, std::nullopt, 0, 4}));
  EXPECT_FALSE(PreflightContextCompare::lines(TendrelContextAudit{9000, std::nullopt, std::nullopt, 5, std::nullopt, 0, 2}));

  const auto atFloor = PreflightContextCompare::lines(TendrelContextAudit{40000, 40000, 0, 5, 1.0, 0.3, 4});
  ASSERT_TRUE(atFloor);
  EXPECT_EQ(atFloor->startsAt, localizedFormat("Preflight Context Starts At", {"40k"}));
  EXPECT_EQ(atFloor->comparison, localizedFormat("Preflight Context At Floor", {"40k", "4"}));
  EXPECT_FALSE(atFloor->chart);
  EXPECT_FALSE(atFloor->cost) << "no cost line at the floor";

  const struct {
    std::optional<double> cost;
    std::optional<QString> money;
  } costs[] = {{0.004, "$0.0040"}, {0.0, "$0.00"}, {12.5, "$12.50"}, {250.0, "$250"}, {std::nullopt, std::nullopt}};
  for (const auto& c : costs) {
    const auto lines = PreflightContextCompare::lines(TendrelContextAudit{120000, 40000, 80000, 30, c.cost, 0.125, 7});
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->comparison, localizedFormat("Preflight Context Compare", {"80k", "40k", "7"}));
    EXPECT_TRUE(lines->chart);
    EXPECT_EQ(lines->cost.has_value(), c.money.has_value());
    if (c.money) {
      EXPECT_EQ(*lines->cost, localizedFormat("Preflight Context Cost", {*c.money, "30", "13"}));
    }
  }
  EXPECT_TRUE(localizedFormat("Preflight Context Cost", {"$1.00", "3", "13"}).contains("13%"));
}

}  // namespace
