// The cost, files and conflicts replies.
#include <QHash>
#include <algorithm>
#include <cmath>

#include "bridge/session_query_ops.h"
#include "groups/conflict_state.h"
#include "kit/text/iso_date.h"

namespace {

QJsonValue usdValue(const std::optional<double>& cost) { return cost ? QJsonValue(*cost) : QJsonValue(QJsonValue::Null); }

QJsonArray sliceRows(const QList<SessionSlice>& slices) {
  QJsonArray rows;
  for (const SessionSlice& slice : slices.mid(0, SessionQueryOps::kSliceLimit))
    rows.append(QJsonObject{{QLatin1String("name"), slice.label},
                            {QLatin1String("turns"), slice.turns},
                            {QLatin1String("usd"), usdValue(slice.cost)}});
  return rows;
}

QJsonObject countsObject(const QMap<QString, qint64>& counts) {
  QJsonObject object;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) object.insert(it.key(), it.value());
  return object;
}

}  // namespace

double SessionQueryOps::cacheHitRate(const SessionSummary& summary) {
  const qint64 input = summary.tokens - summary.output;
  if (input <= 0) return 0;
  return std::round(double(summary.cacheRead) / double(input) * 100.0) / 100.0;
}

QJsonObject SessionQueryOps::costPayload(const QString& name) {
  const auto found = card(name);
  if (!found || !found->usage) return error(QStringLiteral("sem consumo medido para: ") + name);
  const SessionSummary& usage = *found->usage;
  return {{QLatin1String("name"), found->displayName()},
          {QLatin1String("usd"), usdValue(usage.cost)},
          {QLatin1String("turns"), usage.turns},
          {QLatin1String("tokens"), usage.tokens},
          {QLatin1String("cache_hit_rate"), cacheHitRate(usage)},
          {QLatin1String("by_model"), sliceRows(usage.byModel)},
          {QLatin1String("by_subagent"), sliceRows(usage.byAgent)},
          {QLatin1String("by_skill"), sliceRows(usage.bySkill)},
          {QLatin1String("mcp_calls"), countsObject(usage.mcpCalls)},
          {QLatin1String("note"),
           QStringLiteral("usd is null when a turn used a model with no price on file; MCP has no attributable cost")}};
}

QJsonObject SessionQueryOps::filesPayload(const QString& name) {
  const auto found = card(name);
  if (!found || !found->usage) return error(QStringLiteral("no file history for: ") + name);
  QList<std::pair<QString, qint64>> files;
  for (auto it = found->usage->filesTouched.cbegin(); it != found->usage->filesTouched.cend(); ++it)
    files.append({it.key(), it.value()});
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return a.first < b.first;
  });
  QJsonArray rows;
  for (const auto& [path, edits] : files.mid(0, kFileLimit))
    rows.append(QJsonObject{{QLatin1String("path"), path}, {QLatin1String("edits"), edits}});
  return {{QLatin1String("name"), found->displayName()},
          {QLatin1String("files"), rows},
          {QLatin1String("total_files"), qint64(files.size())}};
}

QJsonArray SessionQueryOps::conflictRows(const QList<FileConflict>& conflicts) {
  QHash<QString, QString> names;
  for (const SessionCard& card : catalog()) names.insert(card.sessionId, card.displayName());
  QJsonArray rows;
  for (const FileConflict& conflict : conflicts.mid(0, kConflictLimit)) {
    QJsonArray sessions;
    for (auto it = conflict.participants.cbegin(); it != conflict.participants.cend(); ++it)
      sessions.append(QJsonObject{{QLatin1String("name"), names.value(it.key(), it.key())},
                                  {QLatin1String("session_id"), it.key()},
                                  {QLatin1String("evidence"), FileConflict::rawValue(it.value())}});
    rows.append(QJsonObject{{QLatin1String("path"), conflict.path},
                            {QLatin1String("last_write"), IsoDate::format(conflict.lastWrite)},
                            {QLatin1String("sessions"), sessions}});
  }
  return rows;
}

QJsonObject SessionQueryOps::conflictsPayload(const std::optional<QString>& name) {
  const ConflictState& detector = *neighbours_.conflicts;
  QList<FileConflict> conflicts = detector.conflicts();
  std::optional<SessionCard> checked = name ? card(*name) : std::nullopt;
  if (checked) conflicts = detector.conflicts(checked->sessionId);
  QJsonArray breaks;
  for (const ContractBreak& broken : detector.contractBreaks())
    breaks.append(QJsonObject{{QLatin1String("symbol"), broken.symbol},
                              {QLatin1String("file"), broken.file},
                              {QLatin1String("still_used_in"), QJsonArray::fromStringList(broken.stillUsedIn)}});
  return {{QLatin1String("conflicts"), conflictRows(conflicts)},
          {QLatin1String("checked_session"), checked ? QJsonValue(checked->displayName()) : QJsonValue(QJsonValue::Null)},
          {QLatin1String("observed_writes_in_window"), detector.observedWrites()},
          {QLatin1String("watched_workspaces"), detector.watchedRoots()},
          {QLatin1String("suppressed_same_file_different_region"), detector.suppressedByRegion()},
          {QLatin1String("removed_symbols_still_referenced"), breaks},
          {QLatin1String("note"), QStringLiteral("evidence=transcript is exact; evidence=soleOwner is inferred from "
                                                 "the session being the only live one in that directory")}};
}
