#include "phone/mobile_snapshot_json.h"

#include <cmath>

#include "alerts/alert_kind.h"
#include "fleet/fleet_json.h"
#include "kit/ordered_json_writer.h"
#include "vault/env_redactor.h"

namespace {

using Writer = OrderedJsonWriter;

QString phoneText(const QString& text) { return EnvRedactor::redact(text); }

QByteArray phoneUuid(const QUuid& id) { return id.toByteArray(QUuid::WithoutBraces).toUpper(); }

// "[a,b,c]" of the pieces that could be written.
QByteArray phoneArray(const QList<QByteArray>& pieces) {
  QByteArray out("[");
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    if (i) out.append(',');
    out.append(pieces[i]);
  }
  return out.append(']');
}

void phoneDate(Writer& out, std::string_view key, const QDateTime& moment) {
  out.raw(key, '"' + MobileSnapshotJson::date(moment) + '"');
}

void phoneOptionalDate(Writer& out, std::string_view key, const std::optional<QDateTime>& moment) {
  if (moment && moment->isValid()) phoneDate(out, key, *moment);
}

void phoneOptionalNumber(Writer& out, std::string_view key, const std::optional<double>& value) {
  if (value && std::isfinite(*value)) out.number(key, *value);
}

QByteArray phoneDecision(const PendingDecision& decision) {
  Writer out;
  out.raw("id", '"' + phoneUuid(decision.id) + '"');
  out.word("kind", PendingDecision::kindRawValue(decision.kind).toStdString());
  out.text("sessionId", decision.sessionId);
  if (decision.sessionTitle) out.text("sessionTitle", phoneText(*decision.sessionTitle));
  out.text("cwd", phoneText(decision.cwd));
  out.text("toolName", phoneText(decision.toolName));
  out.text("summary", phoneText(decision.summary));
  if (decision.detail) out.text("detail", phoneText(*decision.detail));
  if (decision.standingPermissionRule) out.text("standingPermissionRule", phoneText(*decision.standingPermissionRule));
  QList<QByteArray> questions;
  for (const DecisionQuestion& question : decision.questions) {
    QList<QByteArray> options;
    for (const DecisionOption& option : question.options)
      options.append(Writer()
                         .integer("id", option.id)
                         .text("label", phoneText(option.label))
                         .text("detail", phoneText(option.detail))
                         .finish());
    questions.append(Writer()
                         .integer("id", question.id)
                         .text("header", phoneText(question.header))
                         .text("prompt", phoneText(question.prompt))
                         .raw("options", phoneArray(options))
                         .boolean("multiSelect", question.multiSelect)
                         .finish());
  }
  out.raw("questions", phoneArray(questions));
  phoneDate(out, "receivedAt", decision.receivedAt);
  return out.finish();
}

QByteArray phoneAlert(const AlertEvent& alert) {
  Writer out;
  out.raw("id", '"' + phoneUuid(alert.id) + '"');
  phoneDate(out, "at", alert.at);
  out.word("kind", AlertKinds::kRaw.raw(alert.kind));
  out.text("message", phoneText(alert.message));
  phoneOptionalDate(out, "readAt", alert.readAt);
  return out.finish();
}

QByteArray phoneFleet(const FleetSnapshot& fleet) {
  const FleetDateCodec dates = FleetDateCodec::iso();
  QList<QByteArray> rows;
  for (FleetRow row : fleet.rows) {
    row.name = phoneText(row.name);
    row.project = phoneText(row.project);
    if (row.detail) row.detail = phoneText(*row.detail);
    if (row.elapsed && !std::isfinite(*row.elapsed)) row.elapsed.reset();
    if (std::optional<QByteArray> written = FleetJson::encodeRow(row, dates)) rows.append(*written);
  }
  return Writer().raw("rows", phoneArray(rows)).finish();
}

QByteArray phoneWorktree(const MobileWorktreeRow& row) {
  Writer out;
  out.text("name", phoneText(row.name));
  if (row.branch) out.text("branch", phoneText(*row.branch));
  if (row.dirty) out.integer("dirty", *row.dirty);
  if (row.ahead) out.integer("ahead", *row.ahead);
  if (row.behind) out.integer("behind", *row.behind);
  if (row.unpushed) out.integer("unpushed", *row.unpushed);
  if (row.unpulled) out.integer("unpulled", *row.unpulled);
  if (row.originBase) out.text("originBase", phoneText(*row.originBase));
  out.boolean("originForked", row.originForked);
  out.boolean("isMain", row.isMain);
  return out.finish();
}

// An object whose keys come from outside: each key escaped as a JSON string.
QByteArray phoneKeyedObject(const QList<std::pair<QString, QByteArray>>& members) {
  QByteArray out("{");
  for (qsizetype i = 0; i < members.size(); ++i) {
    if (i) out.append(',');
    OrderedJsonWriter::appendString(out, members[i].first);
    out.append(':').append(members[i].second);
  }
  return out.append('}');
}

QByteArray phoneRaceTotals(const MobileFleetSnapshot& snapshot) {
  QList<std::pair<QString, QByteArray>> members;
  for (const auto& [sessionId, tokens] : snapshot.raceTotals) {
    Writer entry;
    entry.integer("tokens", tokens.tokens);
    phoneOptionalDate(entry, "lastAt", tokens.lastAt);
    members.append({sessionId, entry.finish()});
  }
  return phoneKeyedObject(members);
}

QByteArray phoneProcessUsage(const MobileFleetSnapshot& snapshot) {
  Writer out;
  for (const auto& [cardId, usage] : snapshot.raceProcessUsage) {
    if (!std::isfinite(usage.megabytes) || !std::isfinite(usage.cpuPercent)) continue;
    out.raw(phoneUuid(cardId).toStdString(),
            Writer().number("megabytes", usage.megabytes).number("cpuPercent", usage.cpuPercent).finish());
  }
  return out.finish();
}

QByteArray phoneDays(const QList<MobileDayPoint>& days) {
  QList<QByteArray> pieces;
  for (const MobileDayPoint& point : days) {
    Writer out;
    phoneDate(out, "day", point.day);
    pieces.append(out.integer("tokens", point.tokens).finish());
  }
  return phoneArray(pieces);
}

QByteArray phoneProjection(const QList<MobileProjectionPoint>& points) {
  QList<QByteArray> pieces;
  for (const MobileProjectionPoint& point : points) {
    if (!std::isfinite(point.percent)) continue;
    Writer out;
    phoneDate(out, "day", point.day);
    pieces.append(out.number("percent", point.percent).boolean("projected", point.projected).finish());
  }
  return phoneArray(pieces);
}

QByteArray phoneWindows(const QList<MobileSessionWindow>& windows) {
  QList<QByteArray> pieces;
  for (const MobileSessionWindow& window : windows) {
    Writer out;
    phoneDate(out, "start", window.start);
    phoneDate(out, "end", window.end);
    pieces.append(out.integer("tokens", window.tokens).finish());
  }
  return phoneArray(pieces);
}

QByteArray phoneShares(const QList<MobileModelShare>& shares) {
  QList<QByteArray> pieces;
  for (const MobileModelShare& share : shares) {
    if (!std::isfinite(share.cost)) continue;
    pieces.append(
        Writer().text("label", phoneText(share.label)).integer("tokens", share.tokens).number("cost", share.cost).finish());
  }
  return phoneArray(pieces);
}

}  // namespace

namespace MobileSnapshotJson {

QByteArray date(const QDateTime& moment) {
  return QDateTime::fromSecsSinceEpoch(moment.toSecsSinceEpoch(), Qt::UTC).toString(Qt::ISODate).toUtf8();
}

QByteArray encode(const MobileReportInsights& insights) {
  Writer out;
  out.integers("hourlyMinutes", insights.hourlyMinutes);
  if (insights.deadTimeMedianMinutes) out.integer("deadTimeMedianMinutes", *insights.deadTimeMedianMinutes);
  phoneOptionalNumber(out, "windowUtilizationPercent", insights.windowUtilizationPercent);
  if (insights.humanLatencyMedianMinutes) out.integer("humanLatencyMedianMinutes", *insights.humanLatencyMedianMinutes);
  out.text("planAdviceText", insights.planAdviceText);
  phoneOptionalNumber(out, "parallelism", insights.parallelism);
  phoneDate(out, "generatedAt", insights.generatedAt);
  return out.finish();
}

QByteArray encode(const MobileFleetSnapshot& snapshot) {
  Writer out;
  out.raw("fleet", phoneFleet(snapshot.fleet));
  QList<QByteArray> alerts;
  for (const AlertEvent& alert : snapshot.alerts) alerts.append(phoneAlert(alert));
  out.raw("alerts", phoneArray(alerts));
  out.integer("unreadAlertCount", snapshot.unreadAlertCount);
  out.raw("raceTotals", phoneRaceTotals(snapshot));
  out.raw("raceProcessUsage", phoneProcessUsage(snapshot));
  QList<QByteArray> decisions;
  for (const PendingDecision& decision : snapshot.pendingDecisions) decisions.append(phoneDecision(decision));
  out.raw("pendingDecisions", phoneArray(decisions));
  // Memory and CPU go together or not at all.
  if (snapshot.fleetMemoryMB && snapshot.fleetCPUPercent && std::isfinite(*snapshot.fleetMemoryMB) &&
      std::isfinite(*snapshot.fleetCPUPercent)) {
    out.number("fleetMemoryMB", *snapshot.fleetMemoryMB);
    out.number("fleetCPUPercent", *snapshot.fleetCPUPercent);
  }
  phoneOptionalNumber(out, "sessionPercent", snapshot.sessionPercent);
  phoneOptionalDate(out, "sessionResetsAt", snapshot.sessionResetsAt);
  phoneOptionalNumber(out, "weeklyPercent", snapshot.weeklyPercent);
  phoneOptionalDate(out, "weeklyResetsAt", snapshot.weeklyResetsAt);
  if (snapshot.burnMinutes) out.integer("burnMinutes", *snapshot.burnMinutes);
  phoneOptionalNumber(out, "burnTokensPerMinute", snapshot.burnTokensPerMinute);
  phoneOptionalNumber(out, "burnRatePercent", snapshot.burnRatePercent);
  out.integer("teamsCount", snapshot.teamsCount);
  out.integer("workspacesCount", snapshot.workspacesCount);
  out.integer("projectsCount", snapshot.projectsCount);
  out.integer("favoritesCount", snapshot.favoritesCount);
  out.integer("permissionsGranted", snapshot.permissionsGranted);
  out.integer("permissionsTotal", snapshot.permissionsTotal);
  out.raw("dailyTokens", phoneDays(snapshot.dailyTokens));
  QList<QByteArray> worktrees;
  for (const MobileWorktreeRow& row : snapshot.worktreeRows) worktrees.append(phoneWorktree(row));
  out.raw("worktreeRows", phoneArray(worktrees));
  out.integer("quotaCeilingHits", snapshot.quotaCeilingHits);
  phoneOptionalNumber(out, "weeklyProjectedPercent", snapshot.weeklyProjectedPercent);
  out.raw("weeklyProjectionPoints", phoneProjection(snapshot.weeklyProjectionPoints));
  phoneOptionalDate(out, "weeklyProjectionCrossing", snapshot.weeklyProjectionCrossing);
  out.raw("sessionWindows", phoneWindows(snapshot.sessionWindows));
  phoneOptionalNumber(out, "todayCost", snapshot.todayCost);
  out.raw("modelShares", phoneShares(snapshot.modelShares));
  if (snapshot.reportInsights) out.raw("reportInsights", encode(*snapshot.reportInsights));
  phoneDate(out, "generatedAt", snapshot.generatedAt);
  return out.finish();
}

}  // namespace MobileSnapshotJson
