// The guard's decision and cost table, the input-line mirror, and the small value types it uses.
#include <QJsonArray>
#include <gtest/gtest.h>
#include <cmath>

#include "bridge/agent_harness.h"
#include "tendrel/ambrel_config.h"
#include "live/delivery_status.h"
#include "gateways/model_choice.h"
#include "tendrel/tendrel_guard.h"
#include "tendrel/tendrel_line_buffer.h"
#include "tendrel/tendrel_submission.h"
#include "tendrel/tendrel_resume.h"
#include "transcripts/usage_pricing.h"

namespace {

// A priced model whose input costs 3 USD per million tokens.
QString modelAtThreeDollars() {
  for (const char* id : {"claude-sonnet-4-5", "claude-sonnet-4", "claude-3-7-sonnet"}) {
    const auto rate = UsagePricing::rate(QString::fromLatin1(id));
    if (rate && rate->input == 3.0) return QString::fromLatin1(id);
  }
  return {};
}

const QDateTime kArmed = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

CacheBar warmBar(qint64 prefix, double ttl, qint64 fresh = 0) {
  CacheBar bar;
  bar.armedAt = kArmed;
  bar.ttl = ttl;
  bar.ttlKnown = true;
  bar.prefixTokens = prefix;
  bar.freshPrefixTokens = fresh;
  bar.model = modelAtThreeDollars();
  return bar;
}

void expectNear(const std::optional<double>& value, double expected, const char* what) {
  ASSERT_TRUE(value) << what;
  EXPECT_NEAR(*value, expected, 1e-12) << what;
}

TEST(TendrelGuardTest, CostTable) {
  ASSERT_FALSE(modelAtThreeDollars().isEmpty()) << "the price table has no 3 USD model";
  const QDateTime warm = kArmed.addSecs(10);

  const auto model = TendrelGuard::decide(warmBar(100000, 300), TendrelCommand::model, warm);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->command, TendrelCommand::model);
  expectNear(model->costAfter, 0.375, "/model costAfter");
  expectNear(model->costIfUntouched, 0.03, "/model costIfUntouched");
  EXPECT_FALSE(model->paybackTurns);
  EXPECT_EQ(model->writeMultiplier, 1.25);
  expectNear(model->rateInput, 3.0, "rate");

  const auto compact = TendrelGuard::decide(warmBar(100000, 3600, 20000), TendrelCommand::compact, warm);
  ASSERT_TRUE(compact);
  expectNear(compact->costAfter, 0.12, "/compact costAfter");
  EXPECT_EQ(compact->paybackTurns, 5);
  EXPECT_EQ(compact->writeMultiplier, 2.0);

  const auto noFresh = TendrelGuard::decide(warmBar(100000, 300, 0), TendrelCommand::compact, warm);
  ASSERT_TRUE(noFresh);
  EXPECT_FALSE(noFresh->costAfter);
  EXPECT_FALSE(noFresh->paybackTurns);
  expectNear(noFresh->costIfUntouched, 0.03, "untouched without fresh prefix");

  const auto freshLarger = TendrelGuard::decide(warmBar(10000, 300, 20000), TendrelCommand::clear, warm);
  ASSERT_TRUE(freshLarger);
  EXPECT_TRUE(freshLarger->costAfter);
  EXPECT_FALSE(freshLarger->paybackTurns);

  EXPECT_FALSE(TendrelGuard::decide(warmBar(100000, 300), std::nullopt, warm)) << "plain submit, warm cache";
}

TEST(TendrelGuardTest, ExpiryAndClear) {
  const CacheBar bar = warmBar(50000, 300);
  EXPECT_FALSE(TendrelGuard::decide(bar, std::nullopt, kArmed.addSecs(299)));
  const auto cold = TendrelGuard::decide(bar, std::nullopt, kArmed.addSecs(300));
  ASSERT_TRUE(cold);
  EXPECT_FALSE(cold->command);
  expectNear(cold->costAfter, 50000 * 3 * 1.25 / 1e6, "cold costAfter");
  EXPECT_FALSE(cold->paybackTurns);
  EXPECT_TRUE(TendrelGuard::decide(bar, TendrelCommand::model, kArmed.addSecs(400))) << "held as cold cache";
  EXPECT_FALSE(TendrelGuard::decide(bar, TendrelCommand::model, kArmed.addSecs(400))->command);

  CacheBar cleared = bar;
  cleared.invalidatedBy = QStringLiteral("/clear");
  EXPECT_FALSE(TendrelGuard::decide(cleared, TendrelCommand::model, kArmed.addSecs(10)));
  EXPECT_FALSE(TendrelGuard::decide(cleared, std::nullopt, kArmed.addSecs(4000)));
}

TEST(TendrelGuardTest, UnpricedModel) {
  CacheBar bar = warmBar(50000, 300);
  bar.model = QStringLiteral("local-llm");
  const auto held = TendrelGuard::decide(bar, TendrelCommand::compact, kArmed.addSecs(1));
  ASSERT_TRUE(held);
  EXPECT_FALSE(held->costAfter);
  EXPECT_FALSE(held->costIfUntouched);
  EXPECT_FALSE(held->rateInput);
  EXPECT_FALSE(TendrelGuard::decide(bar, std::nullopt, kArmed.addSecs(1000))) << "expired, no price";
  EXPECT_FALSE(TendrelGuard::decide(bar, TendrelCommand::model, kArmed.addSecs(1000))) << "expired wins";
  EXPECT_FALSE(TendrelResume::penalty(50000, 300, bar.model));
  EXPECT_FALSE(TendrelResume::penalty(0, 300, modelAtThreeDollars()));
}

TEST(TendrelGuardTest, ContextModelAfterSwitch) {
  CacheBar bar = warmBar(1000, 300);
  EXPECT_EQ(bar.contextModel(), bar.model);
  bar.invalidatedBy = QStringLiteral("/model");
  EXPECT_EQ(bar.contextModel(), QString());
  bar.modelAfterSwitch = QStringLiteral("claude-opus-4-5");
  EXPECT_EQ(bar.contextModel(), QStringLiteral("claude-opus-4-5"));
  CacheBar empty;
  EXPECT_FALSE(empty.resumeCost());
  const auto cost = warmBar(1000, 3600).resumeCost();
  ASSERT_TRUE(cost);
  EXPECT_EQ(cost->coldAt, kArmed.addSecs(3600));
}

TEST(TendrelLineBufferTest, FeedTable) {
  using Kind = TendrelSubmission::Kind;
  struct Case {
    QList<QByteArray> writes;
    Kind kind;
    std::optional<TendrelCommand> command;
    QString line;
  };
  const QList<Case> cases{
      {{"/model"}, Kind::typing, {}, "/model"},
      {{"/model", "\r"}, Kind::command, TendrelCommand::model, "/model"},
      {{"/comp\r"}, Kind::command, TendrelCommand::compact, "/comp"},
      {{"/models\r"}, Kind::plain, {}, "/models"},
      {{"/clear now\n"}, Kind::command, TendrelCommand::clear, "/clear now"},
      {{"  /model  ", "\r"}, Kind::command, TendrelCommand::model, "  /model  "},
      {{"/\r"}, Kind::plain, {}, "/"},
      {{"hello\r"}, Kind::plain, {}, "hello"},
      {{"/modex", "\x7f", "l\r"}, Kind::command, TendrelCommand::model, "/model"},
      {{"/model", "\x15", "hi\r"}, Kind::plain, {}, "hi"},
      {{"/model", "\x1b[A"}, Kind::typing, {}, "/model"},
      {{"/model", "\x1b"}, Kind::typing, {}, ""},
      {{"/mo", "\x01\x02", "del"}, Kind::typing, {}, "/model"},
      {{"/cl\r"}, Kind::command, TendrelCommand::clear, "/cl"},
      {{"/c\r"}, Kind::command, TendrelCommand::compact, "/c"},
      {{"/x\r"}, Kind::plain, {}, "/x"},
      {{"\x7f\x08"}, Kind::typing, {}, ""},
      {{"/compact", "\x15", "\r"}, Kind::plain, {}, ""},
      {{"/clear\r/model"}, Kind::command, TendrelCommand::clear, "/clear"},  // bytes after the Return are not fed
      {{""}, Kind::typing, {}, ""},
  };
  for (const Case& c : cases) {
    TendrelLineBuffer buffer;
    TendrelSubmission last;
    for (const QByteArray& write : c.writes) last = buffer.feed(write);
    EXPECT_EQ(last.kind, c.kind) << c.writes.join("|").toStdString();
    EXPECT_EQ(last.command, c.command) << c.writes.join("|").toStdString();
    EXPECT_EQ(buffer.line(), c.line) << c.writes.join("|").toStdString();
  }
  TendrelLineBuffer longLine;
  longLine.feed(QByteArray(600, 'a'));
  EXPECT_EQ(longLine.line().size(), TendrelLineBuffer::maxLine);
  TendrelLineBuffer high;
  high.feed("\xe9");
  EXPECT_EQ(high.line(), QString(QChar(0xe9)));
  high.feed("\xc3\xa9");  // UTF-8 is not decoded: each byte is one character
  EXPECT_EQ(high.line(), QString::fromUtf16(u"\u00e9\u00c3\u00a9"));
}

TEST(TendrelLineBufferTest, ScreenRowsAndMenu) {
  EXPECT_EQ(TendrelLineBuffer::commandOnScreenLine(QStringLiteral("> /model")), TendrelCommand::model);
  EXPECT_EQ(TendrelLineBuffer::commandOnScreenLine(QString("\u2502 > /clear") + QChar(0)), TendrelCommand::clear);
  EXPECT_FALSE(TendrelLineBuffer::commandOnScreenLine(QStringLiteral("> model")));
  using Rows = QList<std::pair<QString, qint64>>;
  EXPECT_EQ(TendrelLineBuffer::selectedRow(Rows{{"/clear", 1}, {"/compact", 2}, {"/config", 1}}), "/compact");
  EXPECT_FALSE(TendrelLineBuffer::selectedRow(Rows{{"/clear", 1}, {"/compact", 2}}));
  EXPECT_FALSE(TendrelLineBuffer::selectedRow(Rows{{"/a", 1}, {"/b", 1}, {"/c", 1}}));
  EXPECT_FALSE(TendrelLineBuffer::selectedRow(Rows{{"/a", 1}, {"/b", 2}, {"/c", 3}}));
  EXPECT_FALSE(TendrelLineBuffer::selectedRow(Rows{{"/a", 1}}));
}

TEST(SessionValuesTest, HarnessStatusConfigAndModelChoice) {
  EXPECT_EQ(AgentHarnesses::fromJson(QJsonValue("claude-code")), AgentHarness::claudeCode);
  EXPECT_FALSE(AgentHarnesses::fromJson(QJsonValue("Claude-Code")));
  EXPECT_FALSE(AgentHarnesses::fromJson(QJsonValue(3)));

  EXPECT_EQ(DeliveryStatus::fromReceipt({{"status", "denied"}}), DeliveryStatus::denied());
  EXPECT_EQ(DeliveryStatus::fromReceipt({{"status", "denied"}, {"reason", "busy"}}), DeliveryStatus::denied("busy"));
  EXPECT_EQ(DeliveryStatus::fromReceipt({{"status", "queued"}}), DeliveryStatus::unknown());
  EXPECT_EQ(DeliveryStatus::fromReceipt({{"status", 1}}), DeliveryStatus::unknown());
  EXPECT_EQ(DeliveryStatus::fromReceipt({{"status", "held"}}), DeliveryStatus::held());

  EXPECT_FALSE(AmbrelConfig::off().isExperiment());
  AmbrelConfig config;
  config.disabledMcpServers = {"web"};
  EXPECT_TRUE(config.isExperiment());
  config.contextBudgetTokens = 9000;
  EXPECT_EQ(AmbrelConfig::fromJson(config.toJson()), config);
  const auto lenient = AmbrelConfig::fromJson(QJsonObject{{"model", 3}, {"forceFiveMinute", "yes"}});
  ASSERT_TRUE(lenient);
  EXPECT_TRUE(lenient->isOff());
  EXPECT_FALSE(AmbrelConfig::fromJson(QJsonArray{}));

  const QList<std::pair<QString, ModelChoice>> keys{
      {"automatic", ModelChoice::automatic()}, {"native", ModelChoice::native()},
      {"or:x/y|200000", ModelChoice::openRouter("x/y", 200000)}, {"or:x/y", ModelChoice::openRouter("x/y")},
      {"or:x|abc", ModelChoice::openRouter("x|abc")}, {"or:", ModelChoice::automatic()},
      {"whatever", ModelChoice::automatic()}};
  for (const auto& [key, choice] : keys) EXPECT_EQ(ModelChoice::fromStorageKey(key), choice) << key.toStdString();
  EXPECT_EQ(ModelChoice::openRouter("x/y", 5).storageKey(), "or:x/y|5");
  EXPECT_FALSE(ModelChoice::fromJson(QJsonValue(1)));
}

}  // namespace
