#include "browser/session_advisor_dataset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace {

double cents(double value) { return std::round(value * 100) / 100; }

QJsonValue centsOrNull(const std::optional<double>& value) {
  return value ? QJsonValue(cents(*value)) : QJsonValue(QJsonValue::Null);
}

qint64 perTurn(qint64 numerator, qint64 denominator) { return denominator > 0 ? numerator / denominator : 0; }

double share(double part, double whole) { return whole > 0 ? cents(part / whole) : 0.0; }

QJsonArray slicesArray(const QList<SessionSlice>& slices) {
  QJsonArray result;
  for (const SessionSlice& slice :
       slices.first(std::min<qsizetype>(slices.size(), SessionAdvisorDataset::kSlicesShown)))
    result.append(QJsonObject{{QStringLiteral("nome"), slice.label},
                              {QStringLiteral("tokens"), slice.tokens},
                              {QStringLiteral("turnos"), slice.turns},
                              {QStringLiteral("usd"), centsOrNull(slice.cost)}});
  return result;
}

QJsonObject labelCounts(const QMap<QString, qint64>& counts) {
  QJsonObject result;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) result.insert(it.key(), it.value());
  return result;
}

QJsonObject sessionTokensObject(const SessionSummary& s, qint64 prompt) {
  return {{QStringLiteral("cache_read"), s.cacheRead},
          {QStringLiteral("output"), s.output},
          {QStringLiteral("output_por_turno"), perTurn(s.output, s.turns)},
          {QStringLiteral("prompt_medio_por_turno"), perTurn(prompt, s.turns)},
          {QStringLiteral("prompt_total"), prompt},
          {QStringLiteral("razao_prompt_output"), perTurn(prompt, s.output)}};
}

QJsonValue savings(const SessionSummary& s) {
  if (!s.cost || !s.costWithoutCache) return QJsonValue(QJsonValue::Null);
  return cents(std::max(*s.costWithoutCache - *s.cost, 0.0));
}

QJsonObject mcpObject(const SessionSummary& s) {
  return {{QStringLiteral("caracteres_de_resultado"), s.mcpResultChars},
          {QStringLiteral("chamadas_por_tool"), labelCounts(s.mcpCalls)},
          {QStringLiteral("nota"), QStringLiteral("sem custo atribuivel: o gasto e do turno inteiro, nao da tool")},
          {QStringLiteral("servidores"), QJsonArray::fromStringList(s.mcpServers())}};
}

}  // namespace

namespace SessionAdvisorDataset {

QString build(const SessionSummary& s) {
  const qint64 prompt = s.tokens - s.output;
  const qint64 seconds = s.firstAt.isValid() && s.lastAt.isValid() ? s.firstAt.secsTo(s.lastAt) : 0;
  QJsonObject root{
      {QStringLiteral("cache"),
       QJsonObject{{QStringLiteral("economia_usd"), savings(s)},
                   {QStringLiteral("taxa_acerto"), share(double(s.cacheRead), double(prompt))}}},
      {QStringLiteral("duracao_minutos"), seconds / 60},
      {QStringLiteral("por_modelo"), slicesArray(s.byModel)},
      {QStringLiteral("skills"), slicesArray(s.bySkill)},
      {QStringLiteral("subagentes"),
       QJsonObject{{QStringLiteral("por_agente"), slicesArray(s.byAgent)},
                   {QStringLiteral("share_dos_turnos"), share(double(s.subagentTurns), double(s.turns))},
                   {QStringLiteral("turnos"), s.subagentTurns},
                   {QStringLiteral("usd"), centsOrNull(s.subagentCost)}}},
      {QStringLiteral("tokens"), sessionTokensObject(s, prompt)},
      {QStringLiteral("turnos"), s.turns},
      {QStringLiteral("turnos_por_effort"), labelCounts(s.byEffort)},
      {QStringLiteral("usd"), centsOrNull(s.cost)}};
  if (!s.mcpCalls.isEmpty()) root.insert(QStringLiteral("mcp"), mcpObject(s));
  QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
  if (text.endsWith('\n')) text.chop(1);
  return text.isEmpty() ? QStringLiteral("{}") : QString::fromUtf8(text);
}

}  // namespace SessionAdvisorDataset
