// The advisor's dataset: the figures it derives from the aggregates, the quota block and its
// history, the peak hours, the dates in the local calendar, and its deterministic bytes.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

#include "usage/usage_advisor_dataset.h"

namespace {

const QTimeZone utc = QTimeZone::utc();
const QDateTime datasetNow = QDateTime(QDate(2025, 3, 10), QTime(12, 0), utc);

QDateTime utcDay(int month, int day) { return QDateTime(QDate(2025, month, day), QTime(0, 0), utc); }

QJsonObject parse(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

QJsonObject dataset(const UsageAggregates& a, const UsageQuotaSnapshot& q = {}, UsageRange range = UsageRange::week,
                    const QTimeZone& zone = utc) {
  return parse(UsageAdvisorDataset::build(a, range, q, datasetNow, zone));
}

QJsonObject quota(const UsageQuotaSnapshot& q, const UsageAggregates& a = {}) {
  return dataset(a, q)[QStringLiteral("cota")].toObject();
}

UsageAggregates richAggregates() {
  UsageAggregates a;
  a.turns = 40;
  a.sessions = 3;
  a.totalTokens = 10'000;
  a.totalOutput = 1'000;
  a.totalCacheRead = 6'000;
  a.cacheWrite5m = 1'500;
  a.cacheWrite1h = 500;
  a.totalCost = 12.125;
  a.totalCostWithoutCache = 30.004;
  a.byEffort = {{QStringLiteral("high"), 10}, {QStringLiteral("low"), 5}};
  a.subagentTurns = 4;
  a.subagentCost = 3;
  a.longestSessionTurns = 25;
  a.peakDayCost = 0.125;
  a.byModel = {{QStringLiteral("Haiku 4.5"), 4'000, 2, 8}, {QStringLiteral("Mystery 1"), 100, 1, 0}};
  for (int i = 0; i < 8; ++i)
    a.byProject.append({QStringLiteral("p%1").arg(i), 10, 1.0 + i, 2, 1, {{QStringLiteral("Opus 5"), 1, 0.5, 1},
                                                                          {QStringLiteral("Opus 4.8"), 1, 0.25, 1},
                                                                          {QStringLiteral("Sonnet 5"), 1, 0.125, 1},
                                                                          {QStringLiteral("Haiku 4.5"), 1, 0.1, 1}}});
  a.sessionBuckets = {{QStringLiteral("1-10"), 2, 12, 3.333, 900}, {QStringLiteral("11+"), 1, 0, 0, 0}};
  a.daily = {{utcDay(3, 2), 10, 1}, {utcDay(3, 9), 10, 1}};
  return a;
}

}  // namespace

TEST(UsageAdvisorDataset, DerivesTheFiguresOfTheAggregates) {
  const QJsonObject d = dataset(richAggregates(), {}, UsageRange::all);
  EXPECT_EQ(d[QStringLiteral("periodo")].toString(), QStringLiteral("todo_o_historico"));
  EXPECT_EQ(d[QStringLiteral("custo_equivalente_usd")].toDouble(), 12.13);
  EXPECT_EQ(d[QStringLiteral("custo_do_dia_mais_caro_usd")].toDouble(), 0.13);
  EXPECT_EQ(d[QStringLiteral("turnos_por_sessao")].toInteger(), 13);
  EXPECT_EQ(d[QStringLiteral("turnos_sem_effort_registrado")].toInteger(), 25);
  EXPECT_EQ(d[QStringLiteral("turnos_por_effort")].toObject()[QStringLiteral("high")].toInteger(), 10);
  EXPECT_EQ(d[QStringLiteral("dias_com_uso")].toInteger(), 2);
  EXPECT_EQ(d[QStringLiteral("dias_corridos_no_periodo")].toInteger(), 8);
  EXPECT_EQ(d[QStringLiteral("periodo_inicio")].toString(), QStringLiteral("2025-03-02"));
  EXPECT_EQ(d[QStringLiteral("periodo_fim")].toString(), QStringLiteral("2025-03-09"));

  const QJsonObject cache = d[QStringLiteral("cache")].toObject();
  EXPECT_EQ(cache[QStringLiteral("taxa_acerto")].toDouble(), 0.67);  // 6,000 of 9,000 prompt tokens
  EXPECT_EQ(cache[QStringLiteral("economia_usd")].toDouble(), 17.88);
  EXPECT_EQ(cache[QStringLiteral("custo_sem_cache_usd")].toDouble(), 30.0);

  const QJsonObject tokens = d[QStringLiteral("tokens")].toObject();
  EXPECT_EQ(tokens[QStringLiteral("prompt_total")].toInteger(), 9'000);
  EXPECT_EQ(tokens[QStringLiteral("input_sem_cache")].toInteger(), 1'000);
  EXPECT_EQ(tokens[QStringLiteral("output_por_turno")].toInteger(), 25);
  EXPECT_EQ(tokens[QStringLiteral("razao_prompt_output")].toInteger(), 9);

  const QJsonObject subagents = d[QStringLiteral("subagentes")].toObject();
  EXPECT_EQ(subagents[QStringLiteral("share_do_custo")].toDouble(), 0.25);
  EXPECT_EQ(subagents[QStringLiteral("turnos")].toInteger(), 4);

  const QJsonArray models = d[QStringLiteral("por_modelo")].toArray();
  ASSERT_EQ(models.size(), 2);
  EXPECT_EQ(models[0][QStringLiteral("preco_input_usd_por_mtok")].toDouble(), 1);
  EXPECT_EQ(models[0][QStringLiteral("preco_output_usd_por_mtok")].toDouble(), 5);
  EXPECT_EQ(models[0][QStringLiteral("usd_por_turno")].toDouble(), 0.25);
  EXPECT_TRUE(models[1][QStringLiteral("preco_input_usd_por_mtok")].isNull());
  EXPECT_TRUE(models[1][QStringLiteral("preco_output_usd_por_mtok")].isNull());
  EXPECT_EQ(models[1][QStringLiteral("usd_por_turno")].toDouble(), 0);
  EXPECT_EQ(models[1][QStringLiteral("tokens")].toInteger(), 100);

  const QJsonArray projects = d[QStringLiteral("por_projeto")].toArray();
  ASSERT_EQ(projects.size(), 6);
  EXPECT_EQ(projects[5][QStringLiteral("projeto")].toString(), QStringLiteral("p5"));
  EXPECT_FALSE(projects[0].toObject().contains(QStringLiteral("tokens")));
  EXPECT_EQ(projects[0][QStringLiteral("modelos")].toArray().size(), 3);
  EXPECT_EQ(projects[0][QStringLiteral("modelos")][2][QStringLiteral("usd")].toDouble(), 0.13);

  const QJsonArray buckets = d[QStringLiteral("por_tamanho_de_sessao")].toArray();
  EXPECT_EQ(buckets[0][QStringLiteral("usd_por_turno")].toDouble(), 0.28);
  EXPECT_EQ(buckets[1][QStringLiteral("usd_por_turno")].toDouble(), 0);
}

TEST(UsageAdvisorDataset, WithoutDailyPointsThePeriodKeysAreLeftOut) {
  const QJsonObject d = dataset({});
  EXPECT_EQ(d[QStringLiteral("periodo")].toString(), QStringLiteral("ultimos_7_dias"));
  EXPECT_EQ(d[QStringLiteral("dias_com_uso")].toInteger(), 0);
  for (const char* key : {"periodo_inicio", "periodo_fim", "dias_corridos_no_periodo"})
    EXPECT_FALSE(d.contains(QString::fromLatin1(key))) << key;
  EXPECT_EQ(d[QStringLiteral("cache")][QStringLiteral("taxa_acerto")].toDouble(), 0);
  EXPECT_EQ(d[QStringLiteral("turnos_por_sessao")].toInteger(), 0);
}

TEST(UsageAdvisorDataset, TheQuotaBlockHoldsOnlyWhatTheSnapshotHas) {
  const QJsonObject empty = quota({});
  EXPECT_EQ(empty.keys(), QStringList{QStringLiteral("estouros_de_cota_registrados")});

  UsageQuotaSnapshot q;
  q.sessionPercent = 42.5;
  q.weeklyPercent = 61.4;
  q.sessionResetsAt = datasetNow.addSecs(59);
  q.weeklyResetsAt = datasetNow.addSecs(7 * 3600 + 3599);
  q.sessionRunsOutInMinutes = 17;
  const QJsonObject full = quota(q);
  EXPECT_EQ(full[QStringLiteral("sessao_percent_usado")].toInteger(), 43);
  EXPECT_EQ(full[QStringLiteral("semana_percent_usado")].toInteger(), 61);
  EXPECT_EQ(full[QStringLiteral("sessao_reseta_em_minutos")].toInteger(), 0);
  EXPECT_EQ(full[QStringLiteral("semana_reseta_em_horas")].toInteger(), 7);
  EXPECT_EQ(full[QStringLiteral("sessao_esgota_em_minutos")].toInteger(), 17);
  EXPECT_FALSE(full.contains(QStringLiteral("vai_estourar_a_semana")));

  q.sessionResetsAt = datasetNow.addSecs(-600);
  EXPECT_EQ(quota(q)[QStringLiteral("sessao_reseta_em_minutos")].toInteger(), 0);
}

TEST(UsageAdvisorDataset, TheProjectedPercentRoundsWhileTheVerdictUsesTheExactValue) {
  struct Row {
    double projected;
    std::optional<qint64> percent;
    std::optional<bool> over;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Row rows[] = {{100.4, 100, true},          {100.0, 100, false},          {99.5, 100, false},
                      {nan, std::nullopt, std::nullopt}, {inf, std::nullopt, std::nullopt}, {1e300, std::nullopt, true}};
  for (const Row& row : rows) {
    UsageQuotaSnapshot q;
    q.projectedWeeklyPercent = row.projected;
    q.weeklyPercent = row.projected;
    const QJsonObject cota = quota(q);
    const QString percentKey = QStringLiteral("semana_percent_projetado_no_reset");
    EXPECT_EQ(cota.contains(percentKey), row.percent.has_value()) << row.projected;
    EXPECT_EQ(cota.contains(QStringLiteral("semana_percent_usado")), row.percent.has_value()) << row.projected;
    EXPECT_EQ(cota[percentKey].toInteger(-1), row.percent.value_or(-1)) << row.projected;
    EXPECT_EQ(cota.contains(QStringLiteral("vai_estourar_a_semana")), row.over.has_value()) << row.projected;
    EXPECT_EQ(cota[QStringLiteral("vai_estourar_a_semana")].toBool(), row.over.value_or(false)) << row.projected;
  }
}

TEST(UsageAdvisorDataset, TheHistoryNeedsTwoClosedCycles) {
  UsageQuotaSnapshot q;
  EXPECT_FALSE(quota(q).contains(QStringLiteral("historico")));

  QuotaHistoryStats history;
  q.history = history;
  EXPECT_EQ(quota(q)[QStringLiteral("historico")].toObject(),
            (QJsonObject{{QStringLiteral("ciclos_fechados"), 0}, {QStringLiteral("insuficiente"), true}}));
  history.closedCycles = {{utcDay(2, 24), 99.5, 90, 4, true}};
  q.history = history;
  EXPECT_EQ(quota(q)[QStringLiteral("historico")].toObject(),
            (QJsonObject{{QStringLiteral("ciclos_fechados"), 1}, {QStringLiteral("insuficiente"), true}}));

  history.closedCycles.append({utcDay(3, 3), 40.4, 40, 3, true});
  history.observedSince = QDateTime(QDate(2025, 2, 17), QTime(23, 30), utc);
  history.sessionCeilingHits = 3;
  q.history = history;
  const QJsonObject observed = quota(q)[QStringLiteral("historico")].toObject();
  EXPECT_EQ(observed[QStringLiteral("ciclos_semanais_fechados_observados")].toInteger(), 2);
  EXPECT_EQ(observed[QStringLiteral("ciclos_que_bateram_no_teto")].toInteger(), 1);
  EXPECT_EQ(observed[QStringLiteral("picos_por_ciclo_percent")].toArray(), (QJsonArray{100, 40}));
  EXPECT_EQ(observed[QStringLiteral("pico_medio_percent")].toInteger(), 70);
  EXPECT_EQ(observed[QStringLiteral("observando_desde")].toString(), QStringLiteral("2025-02-17"));
  EXPECT_EQ(observed[QStringLiteral("vezes_que_a_sessao_bateu_no_teto")].toInteger(), 3);
  EXPECT_FALSE(observed.contains(QStringLiteral("insuficiente")));
}

TEST(UsageAdvisorDataset, CeilingHitsKeepTheTotalAndTheTenLatestDates) {
  UsageAggregates a;
  for (int day = 1; day <= 12; ++day) a.quotaCeilingHits.append(utcDay(2, day).addSecs(3600));
  const QJsonObject hits = quota({}, a)[QStringLiteral("estouros_de_cota_registrados")].toObject();
  EXPECT_EQ(hits[QStringLiteral("total")].toInteger(), 12);
  EXPECT_TRUE(hits[QStringLiteral("cobre_todo_o_historico")].toBool());
  const QJsonArray dates = hits[QStringLiteral("datas")].toArray();
  ASSERT_EQ(dates.size(), 10);
  EXPECT_EQ(dates.first().toString(), QStringLiteral("2025-02-03"));
  EXPECT_EQ(dates.last().toString(), QStringLiteral("2025-02-12"));
}

TEST(UsageAdvisorDataset, PeakHoursAreTheSixLargestAboveTwoPercent) {
  const auto peaks = [](const QMap<int, qint64>& byHour) {
    UsageAggregates a;
    a.byHour = byHour;
    return dataset(a)[QStringLiteral("horas_de_pico")].toArray();
  };
  EXPECT_TRUE(peaks({}).isEmpty());
  EXPECT_TRUE(peaks({{3, 0}, {4, 0}}).isEmpty());
  // 2 of 100 is exactly 2 %: left out.
  EXPECT_EQ(peaks({{1, 2}, {2, 98}}), (QJsonArray{QJsonObject{{QStringLiteral("hora"), 2}, {QStringLiteral("share"), 0.98}}}));
  // Seven qualifying hours give six; equal values keep the hour order.
  const QJsonArray seven = peaks({{9, 10}, {10, 20}, {11, 10}, {12, 10}, {13, 30}, {14, 10}, {15, 10}});
  ASSERT_EQ(seven.size(), 6);
  QList<int> hours;
  for (const QJsonValue& peak : seven) hours.append(peak[QStringLiteral("hora")].toInt());
  EXPECT_EQ(hours, (QList<int>{13, 10, 9, 11, 12, 14}));
  EXPECT_EQ(seven[0][QStringLiteral("share")].toDouble(), 0.3);
}

TEST(UsageAdvisorDataset, DatesAreLocalCalendarDates) {
  // In Tokyo the start of 10 March is 9 March in UTC; the hit at 23:30 on 11 March stays on 11 March.
  const QTimeZone tokyo("Asia/Tokyo");
  ASSERT_TRUE(tokyo.isValid());
  UsageAggregates a;
  a.daily = {{QDate(2025, 3, 10).startOfDay(tokyo), 5, 1}, {QDate(2025, 3, 11).startOfDay(tokyo), 5, 1}};
  a.quotaCeilingHits = {QDateTime(QDate(2025, 3, 11), QTime(23, 30), tokyo)};
  const QJsonObject d = dataset(a, {}, UsageRange::week, tokyo);
  EXPECT_EQ(d[QStringLiteral("periodo_inicio")].toString(), QStringLiteral("2025-03-10"));
  EXPECT_EQ(d[QStringLiteral("periodo_fim")].toString(), QStringLiteral("2025-03-11"));
  EXPECT_EQ(d[QStringLiteral("dias_corridos_no_periodo")].toInteger(), 2);
  EXPECT_EQ(d[QStringLiteral("cota")][QStringLiteral("estouros_de_cota_registrados")][QStringLiteral("datas")][0],
            QStringLiteral("2025-03-11"));
}

TEST(UsageAdvisorDataset, TheTextIsIndentedWithAscendingKeysAndPlainIntegers) {
  UsageAggregates a = richAggregates();
  a.totalTokens = (qint64{1} << 53) - 1;
  const QString text = UsageAdvisorDataset::build(a, UsageRange::week, {}, datasetNow, utc);
  EXPECT_EQ(text, UsageAdvisorDataset::build(a, UsageRange::week, {}, datasetNow, utc));
  EXPECT_TRUE(text.startsWith(QStringLiteral("{\n    \"cache\": {\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\"prompt_total\": 9007199254739991")));
  EXPECT_FALSE(text.contains(QStringLiteral("e+")));
  QStringList topKeys;
  for (const QString& line : text.split(u'\n'))
    if (line.startsWith(QStringLiteral("    \""))) topKeys.append(line.section(u'"', 1, 1));
  QStringList sorted = topKeys;
  sorted.sort();
  EXPECT_EQ(topKeys, sorted);
  EXPECT_EQ(topKeys.size(), 21);
}
