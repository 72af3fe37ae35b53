// The session advisor against a scripted request and clock: the dataset's keys and edge values,
// the instructions byte for byte in both languages, the 300 s reuse, force, failure and retry.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include "browser/session_advisor.h"
#include "browser/session_advisor_instructions.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"

namespace {

const QDateTime kStart(QDate(2026, 3, 14), QTime(9, 0), QTimeZone::utc());

SessionSummary priced() {
  SessionSummary s;
  s.sessionId = "s-1";
  s.firstAt = kStart;
  s.lastAt = kStart.addSecs(60 * 42 + 59);
  s.turns = 7;
  s.tokens = 10'700;
  s.output = 700;
  s.cacheRead = 8'765;
  s.cost = 1.23456;
  s.costWithoutCache = 2.005;
  s.byModel = {{"opus-4-6", 5, 9000, 1.0}, {"haiku-4-5", 2, 1700, std::nullopt}};
  s.byEffort = {{"high", 4}, {"low", 3}};
  s.subagentTurns = 2;
  s.subagentCost = 0.125;
  s.mcpCalls = {{"mcp__alpha__read", 3}};
  s.mcpResultChars = 1234;
  return s;
}

QJsonObject parsed(const SessionSummary& s) {
  return QJsonDocument::fromJson(SessionAdvisor::dataset(s).toUtf8()).object();
}

struct Script {
  QList<QPair<QString, QString>> sent;  // dataset, instructions
  QList<SessionAdvisor::Done> pending;
  QDateTime now = kStart;

  SessionAdvisor::Request request() {
    return [this](const QString& dataset, const QString& instructions, QObject*, SessionAdvisor::Done done) {
      sent.append({dataset, instructions});
      pending.append(std::move(done));
    };
  }
  SessionAdvisor::Clock clock() {
    return [this] { return now; };
  }
  void answer(bool ok, const QString& text) { pending.takeFirst()(ok, text); }
};

}  // namespace

TEST(SessionAdvisorDatasetTest, CountsDollarsAndSlicesUnderPortugueseKeys) {
  const QJsonObject d = parsed(priced());
  EXPECT_EQ(d.value("duracao_minutos").toInteger(), 42);
  EXPECT_EQ(d.value("turnos").toInteger(), 7);
  EXPECT_EQ(d.value("usd").toDouble(), 1.23);
  const QJsonObject tokens = d.value("tokens").toObject();
  EXPECT_EQ(tokens.value("prompt_total").toInteger(), 10'000);
  EXPECT_EQ(tokens.value("output_por_turno").toInteger(), 100);
  EXPECT_EQ(tokens.value("prompt_medio_por_turno").toInteger(), 1428);
  EXPECT_EQ(tokens.value("razao_prompt_output").toInteger(), 14);
  EXPECT_EQ(d.value("cache").toObject().value("taxa_acerto").toDouble(), 0.88);
  EXPECT_EQ(d.value("cache").toObject().value("economia_usd").toDouble(), 0.77);
  const QJsonArray models = d.value("por_modelo").toArray();
  ASSERT_EQ(models.size(), 2);
  EXPECT_EQ(models[0].toObject(), (QJsonObject{{"nome", "opus-4-6"}, {"turnos", 5}, {"tokens", 9000}, {"usd", 1.0}}));
  EXPECT_TRUE(models[1].toObject().value("usd").isNull());
  EXPECT_EQ(d.value("turnos_por_effort").toObject(), (QJsonObject{{"high", 4}, {"low", 3}}));
  const QJsonObject sub = d.value("subagentes").toObject();
  EXPECT_EQ(sub.value("share_dos_turnos").toDouble(), 0.29);
  EXPECT_EQ(sub.value("usd").toDouble(), 0.13) << "0.125 rounds half away from zero";
  const QJsonObject mcp = d.value("mcp").toObject();
  EXPECT_EQ(mcp.value("servidores").toArray(), QJsonArray{"alpha"});
  EXPECT_EQ(mcp.value("caracteres_de_resultado").toInteger(), 1234);
  EXPECT_EQ(mcp.value("nota").toString(), "sem custo atribuivel: o gasto e do turno inteiro, nao da tool");
  EXPECT_FALSE(SessionAdvisor::dataset(priced()).contains("\"title\""));
  EXPECT_EQ(SessionAdvisor::dataset(priced()), SessionAdvisor::dataset(priced())) << "equal summaries, equal bytes";
  EXPECT_TRUE(SessionAdvisor::dataset(priced()).contains("\n        \"cache_read\": 8765,")) << "indented, integers";
}

TEST(SessionAdvisorDatasetTest, EdgeValuesNeverDivideByZeroOrTreatNullAsZero) {
  SessionSummary empty;
  empty.sessionId = "s-0";
  const QJsonObject d = parsed(empty);
  EXPECT_EQ(d.value("tokens").toObject().value("output_por_turno").toInteger(-1), 0);
  EXPECT_EQ(d.value("tokens").toObject().value("prompt_medio_por_turno").toInteger(-1), 0);
  EXPECT_EQ(d.value("tokens").toObject().value("razao_prompt_output").toInteger(-1), 0);
  EXPECT_EQ(d.value("subagentes").toObject().value("share_dos_turnos").toDouble(-1), 0.0);
  EXPECT_EQ(d.value("cache").toObject().value("taxa_acerto").toDouble(-1), 0.0);
  EXPECT_TRUE(d.value("usd").isNull());
  EXPECT_TRUE(d.value("cache").toObject().value("economia_usd").isNull());
  EXPECT_FALSE(d.contains("mcp"));

  SessionSummary many = priced();
  many.byModel.clear();
  for (int i = 0; i < 12; ++i) many.byModel.append({QStringLiteral("m%1").arg(i), 1, 10, 0.01});
  const QJsonArray models = parsed(many).value("por_modelo").toArray();
  ASSERT_EQ(models.size(), 8);
  EXPECT_EQ(models[7].toObject().value("nome").toString(), "m7");
}

TEST(SessionAdvisorInstructionsTest, TwelveGoldenLinesThenTheLanguage) {
  const QString golden = QString::fromUtf8(testenv::readFile(testenv::source("tests/app/browser/fixtures/session_advisor_instructions.txt")));
  ASSERT_FALSE(golden.isEmpty());
  EXPECT_EQ(golden.count(u'\n'), 11);
  LocalizationManager& l10n = LocalizationManager::shared();
  l10n.setCurrentLanguage(UILanguage::english);
  EXPECT_EQ(SessionAdvisorInstructions::current(), golden + "English.");
  l10n.setCurrentLanguage(UILanguage::portuguese);
  EXPECT_EQ(SessionAdvisorInstructions::current(), golden + "Brazilian Portuguese.");
  l10n.setCurrentLanguage(UILanguage::english);
}

class SessionAdvisorTest : public ::testing::Test {
 protected:
  qsizetype cachedEvents() const {
    return QString::fromUtf8(testenv::readFile(DebugLog::logFile())).count("session_advisor_cached");
  }
  Script script;
  SessionAdvisor advisor{script.request(), script.clock()};
};

TEST_F(SessionAdvisorTest, AnUnchangedSessionIsAskedOnceWithinFiveMinutes) {
  EXPECT_EQ(advisor.state().kind, SessionAdvisor::State::Kind::idle);
  advisor.advise(priced(), false);
  EXPECT_EQ(advisor.state(), SessionAdvisor::State::running());
  EXPECT_EQ(advisor.sessionId(), QStringLiteral("s-1"));
  advisor.advise(priced(), true);
  EXPECT_EQ(script.sent.size(), 1) << "nothing starts while one runs, forced or not";
  script.answer(true, "**Effort** drove it.");
  EXPECT_EQ(advisor.state(), SessionAdvisor::State::ready("**Effort** drove it."));
  EXPECT_EQ(advisor.generatedAt(), kStart);

  script.now = kStart.addSecs(299);
  advisor.advise(priced(), false);
  EXPECT_EQ(script.sent.size(), 1);
  EXPECT_EQ(cachedEvents(), 1);
  EXPECT_TRUE(QString::fromUtf8(testenv::readFile(DebugLog::logFile())).contains("age_s=\"299\""));
  script.now = kStart.addSecs(300);
  advisor.advise(priced(), false);
  EXPECT_EQ(script.sent.size(), 2);
  EXPECT_EQ(script.sent[1].first, script.sent[0].first);
  EXPECT_TRUE(script.sent[0].second.endsWith("Respond in English."));
}

TEST_F(SessionAdvisorTest, ForceAnotherSessionOrChangedNumbersAskAgain) {
  advisor.advise(priced(), false);
  script.answer(true, "first");
  advisor.advise(priced(), true);
  ASSERT_EQ(script.sent.size(), 2);
  script.answer(true, "second");

  SessionSummary other = priced();
  other.sessionId = "s-2";
  advisor.advise(other, false);
  ASSERT_EQ(script.sent.size(), 3) << "the cache is kept per session too";
  EXPECT_EQ(script.sent[2].first, script.sent[1].first);
  script.answer(true, "third");

  SessionSummary grown = other;
  grown.turns = 8;
  advisor.advise(grown, false);
  EXPECT_EQ(script.sent.size(), 4);
}

TEST_F(SessionAdvisorTest, AFailureIsShownAndTheNextRequestAsksAgain) {
  advisor.advise(priced(), false);
  script.answer(true, "ok");
  advisor.advise(priced(), true);
  script.answer(false, "Network error");
  EXPECT_EQ(advisor.state(), SessionAdvisor::State::failed("Network error"));
  EXPECT_EQ(advisor.generatedAt(), kStart) << "the time of the last advice that succeeded";
  advisor.advise(priced(), false);
  EXPECT_EQ(script.sent.size(), 3);
  EXPECT_EQ(advisor.state(), SessionAdvisor::State::running());
}
