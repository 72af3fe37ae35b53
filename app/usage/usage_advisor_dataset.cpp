#include "usage/usage_advisor_dataset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

#include "transcripts/usage_pricing.h"
#include "usage/usage_format.h"

namespace {

constexpr int kTopProjects = 6;
constexpr int kModelsPerProject = 3;
constexpr int kCeilingDates = 10;
constexpr int kPeakHours = 6;
constexpr double kPeakShare = 0.02;

double twoDecimals(double value) { return std::round(value * 100) / 100; }

double ratio(double part, double whole) { return whole > 0 ? twoDecimals(part / whole) : 0.0; }

qint64 quotient(qint64 numerator, qint64 denominator) { return denominator > 0 ? numerator / denominator : 0; }

QString isoDate(const QDateTime& instant, const QTimeZone& zone) {
  return instant.toTimeZone(zone).date().toString(Qt::ISODate);
}

// A whole percent under `key`, left out when the value is not a finite number in range.
void putPercent(QJsonObject& object, const QString& key, const std::optional<double>& value) {
  if (!value) return;
  if (const std::optional<qint64> whole = UsageFormat::roundedInteger(*value)) object.insert(key, *whole);
}

// Whole `unit`s from `now` until `at`, truncated; 0 once it is not ahead.
qint64 unitsUntil(const QDateTime& now, const QDateTime& at, qint64 unitMs) {
  const qint64 ms = now.msecsTo(at);
  return ms > 0 ? ms / unitMs : 0;
}

QJsonObject cacheObject(const UsageAggregates& a, qint64 prompt) {
  return {{QStringLiteral("custo_sem_cache_usd"), twoDecimals(a.totalCostWithoutCache)},
          {QStringLiteral("economia_usd"), twoDecimals(std::max(a.totalCostWithoutCache - a.totalCost, 0.0))},
          {QStringLiteral("taxa_acerto"), ratio(static_cast<double>(a.totalCacheRead), static_cast<double>(prompt))}};
}

QJsonObject tokensObject(const UsageAggregates& a, qint64 prompt) {
  const qint64 uncached = prompt - a.totalCacheRead - a.cacheWrite5m - a.cacheWrite1h;
  return {{QStringLiteral("cache_read"), a.totalCacheRead},
          {QStringLiteral("cache_write_1h"), a.cacheWrite1h},
          {QStringLiteral("cache_write_5m"), a.cacheWrite5m},
          {QStringLiteral("input_sem_cache"), std::max<qint64>(uncached, 0)},
          {QStringLiteral("output"), a.totalOutput},
          {QStringLiteral("output_por_turno"), quotient(a.totalOutput, a.turns)},
          {QStringLiteral("prompt_total"), prompt},
          {QStringLiteral("razao_prompt_output"), quotient(prompt, a.totalOutput)}};
}

QJsonValue priceOrNull(const std::optional<UsagePricing::Rate>& rate, double UsagePricing::Rate::*field) {
  return rate ? QJsonValue((*rate).*field) : QJsonValue(QJsonValue::Null);
}

QJsonArray modelsArray(const QList<UsageSlice>& slices) {
  QJsonArray result;
  for (const UsageSlice& slice : slices) {
    const std::optional<UsagePricing::Rate> rate = UsagePricing::rateForShortName(slice.label);
    result.append(QJsonObject{
        {QStringLiteral("modelo"), slice.label},
        {QStringLiteral("preco_input_usd_por_mtok"), priceOrNull(rate, &UsagePricing::Rate::input)},
        {QStringLiteral("preco_output_usd_por_mtok"), priceOrNull(rate, &UsagePricing::Rate::output)},
        {QStringLiteral("tokens"), slice.tokens},
        {QStringLiteral("turnos"), slice.turns},
        {QStringLiteral("usd"), twoDecimals(slice.cost)},
        {QStringLiteral("usd_por_turno"), ratio(slice.cost, static_cast<double>(slice.turns))}});
  }
  return result;
}

QJsonArray projectsArray(const QList<UsageProjectSlice>& projects) {
  QJsonArray result;
  for (const UsageProjectSlice& project : projects.first(std::min<qsizetype>(projects.size(), kTopProjects))) {
    QJsonArray models;
    for (const UsageSlice& model : project.byModel.first(std::min<qsizetype>(project.byModel.size(), kModelsPerProject)))
      models.append(QJsonObject{{QStringLiteral("modelo"), model.label},
                                {QStringLiteral("turnos"), model.turns},
                                {QStringLiteral("usd"), twoDecimals(model.cost)}});
    result.append(QJsonObject{{QStringLiteral("dias_ativos"), project.activeDays},
                              {QStringLiteral("modelos"), models},
                              {QStringLiteral("projeto"), project.label},
                              {QStringLiteral("turnos"), project.turns},
                              {QStringLiteral("usd"), twoDecimals(project.cost)}});
  }
  return result;
}

QJsonArray sessionSizesArray(const QList<UsageSessionBucket>& buckets) {
  QJsonArray result;
  for (const UsageSessionBucket& bucket : buckets)
    result.append(QJsonObject{{QStringLiteral("faixa_de_turnos"), bucket.label},
                              {QStringLiteral("prompt_medio_por_turno_em_tokens"), bucket.avgPromptPerTurn},
                              {QStringLiteral("sessoes"), bucket.sessions},
                              {QStringLiteral("turnos"), bucket.turns},
                              {QStringLiteral("usd"), twoDecimals(bucket.cost)},
                              {QStringLiteral("usd_por_turno"), ratio(bucket.cost, static_cast<double>(bucket.turns))}});
  return result;
}

// Hours above 2 % of the tokens, largest first (equal values keep the map's hour order), at most six.
QJsonArray peakHoursArray(const QMap<int, qint64>& byHour) {
  qint64 sum = 0;
  for (const qint64 tokens : byHour) sum += tokens;
  const double total = static_cast<double>(std::max<qint64>(sum, 1));
  QList<std::pair<int, qint64>> hours;
  for (auto it = byHour.cbegin(); it != byHour.cend(); ++it)
    if (static_cast<double>(it.value()) / total > kPeakShare) hours.append({it.key(), it.value()});
  std::stable_sort(hours.begin(), hours.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  QJsonArray result;
  for (const auto& [hour, tokens] : hours.first(std::min<qsizetype>(hours.size(), kPeakHours)))
    result.append(QJsonObject{{QStringLiteral("hora"), hour},
                              {QStringLiteral("share"), twoDecimals(static_cast<double>(tokens) / total)}});
  return result;
}

QJsonObject historyObject(const QuotaHistoryStats& history, const QTimeZone& zone) {
  if (history.closedCycles.size() < 2)
    return {{QStringLiteral("ciclos_fechados"), static_cast<qint64>(history.closedCycles.size())},
            {QStringLiteral("insuficiente"), true}};
  QJsonObject result{{QStringLiteral("ciclos_que_bateram_no_teto"), history.cyclesHittingCeiling()},
                     {QStringLiteral("ciclos_semanais_fechados_observados"),
                      static_cast<qint64>(history.closedCycles.size())},
                     {QStringLiteral("vezes_que_a_sessao_bateu_no_teto"), history.sessionCeilingHits}};
  if (history.observedSince) result.insert(QStringLiteral("observando_desde"), isoDate(*history.observedSince, zone));
  putPercent(result, QStringLiteral("pico_medio_percent"), history.averagePeak());
  QJsonArray peaks;
  for (const QuotaCycle& cycle : history.closedCycles)
    if (const std::optional<qint64> whole = UsageFormat::roundedInteger(cycle.peakPercent)) peaks.append(*whole);
  result.insert(QStringLiteral("picos_por_ciclo_percent"), peaks);
  return result;
}

QJsonObject quotaObject(const UsageAggregates& a, const UsageQuotaSnapshot& q, const QDateTime& now,
                        const QTimeZone& zone) {
  QJsonArray dates;
  const QList<QDateTime>& hits = a.quotaCeilingHits;
  for (qsizetype i = std::max<qsizetype>(hits.size() - kCeilingDates, 0); i < hits.size(); ++i)
    dates.append(isoDate(hits[i], zone));
  QJsonObject result{{QStringLiteral("estouros_de_cota_registrados"),
                      QJsonObject{{QStringLiteral("cobre_todo_o_historico"), true},
                                  {QStringLiteral("datas"), dates},
                                  {QStringLiteral("total"), static_cast<qint64>(hits.size())}}}};
  if (q.history) result.insert(QStringLiteral("historico"), historyObject(*q.history, zone));
  putPercent(result, QStringLiteral("semana_percent_projetado_no_reset"), q.projectedWeeklyPercent);
  putPercent(result, QStringLiteral("semana_percent_usado"), q.weeklyPercent);
  if (q.weeklyResetsAt)
    result.insert(QStringLiteral("semana_reseta_em_horas"), unitsUntil(now, *q.weeklyResetsAt, 3600 * 1000));
  if (q.sessionRunsOutInMinutes) result.insert(QStringLiteral("sessao_esgota_em_minutos"), *q.sessionRunsOutInMinutes);
  putPercent(result, QStringLiteral("sessao_percent_usado"), q.sessionPercent);
  if (q.sessionResetsAt)
    result.insert(QStringLiteral("sessao_reseta_em_minutos"), unitsUntil(now, *q.sessionResetsAt, 60 * 1000));
  if (q.projectedWeeklyPercent && std::isfinite(*q.projectedWeeklyPercent))
    result.insert(QStringLiteral("vai_estourar_a_semana"), *q.projectedWeeklyPercent > 100);
  return result;
}

QJsonObject effortObject(const QMap<QString, qint64>& byEffort) {
  QJsonObject result;
  for (auto it = byEffort.cbegin(); it != byEffort.cend(); ++it) result.insert(it.key(), it.value());
  return result;
}

}  // namespace

namespace UsageAdvisorDataset {

QString build(const UsageAggregates& a, UsageRange range, const UsageQuotaSnapshot& quota, const QDateTime& now,
              const QTimeZone& zone) {
  const qint64 prompt = a.totalTokens - a.totalOutput;
  qint64 withEffort = 0;
  for (const qint64 turns : a.byEffort) withEffort += turns;

  QJsonObject root{
      {QStringLiteral("cache"), cacheObject(a, prompt)},
      {QStringLiteral("cota"), quotaObject(a, quota, now, zone)},
      {QStringLiteral("custo_do_dia_mais_caro_usd"), twoDecimals(a.peakDayCost)},
      {QStringLiteral("custo_equivalente_usd"), twoDecimals(a.totalCost)},
      {QStringLiteral("dias_com_uso"), static_cast<qint64>(a.daily.size())},
      {QStringLiteral("horas_de_pico"), peakHoursArray(a.byHour)},
      {QStringLiteral("maior_sessao_em_turnos"), a.longestSessionTurns},
      {QStringLiteral("periodo"),
       range == UsageRange::all ? QStringLiteral("todo_o_historico") : QStringLiteral("ultimos_7_dias")},
      {QStringLiteral("por_modelo"), modelsArray(a.byModel)},
      {QStringLiteral("por_projeto"), projectsArray(a.byProject)},
      {QStringLiteral("por_tamanho_de_sessao"), sessionSizesArray(a.sessionBuckets)},
      {QStringLiteral("sessoes"), a.sessions},
      {QStringLiteral("subagentes"),
       QJsonObject{{QStringLiteral("share_do_custo"), ratio(a.subagentCost, a.totalCost)},
                   {QStringLiteral("turnos"), a.subagentTurns},
                   {QStringLiteral("usd"), twoDecimals(a.subagentCost)}}},
      {QStringLiteral("tokens"), tokensObject(a, prompt)},
      {QStringLiteral("turnos"), a.turns},
      {QStringLiteral("turnos_por_effort"), effortObject(a.byEffort)},
      {QStringLiteral("turnos_por_sessao"), quotient(a.turns, a.sessions)},
      {QStringLiteral("turnos_sem_effort_registrado"), std::max<qint64>(a.turns - withEffort, 0)}};
  if (!a.daily.isEmpty()) {
    const QDate first = a.daily.first().day.toTimeZone(zone).date();
    const QDate last = a.daily.last().day.toTimeZone(zone).date();
    const qint64 span = first.isValid() && last.isValid() ? first.daysTo(last) + 1 : a.daily.size();
    root.insert(QStringLiteral("dias_corridos_no_periodo"), span);
    root.insert(QStringLiteral("periodo_inicio"), first.toString(Qt::ISODate));
    root.insert(QStringLiteral("periodo_fim"), last.toString(Qt::ISODate));
  }
  // The writer ends with a line feed; the prompt adds its own before the closing fence.
  QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
  if (text.endsWith('\n')) text.chop(1);
  return QString::fromUtf8(text);
}

}  // namespace UsageAdvisorDataset
