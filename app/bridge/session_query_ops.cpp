// The catalog of one request, the finding of sessions, and the list and activity replies. Cost,
// files and conflicts are in session_query_ops_accounts.cpp.
#include "bridge/session_query_ops.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "bridge/caller_vouching.h"
#include "bridge/session_query_request.h"
#include "catalog/cc_transcript.h"
#include "kit/text/graphemes.h"
#include "kit/text/iso_date.h"

namespace {

void putIfSet(QJsonObject& object, const char* key, const std::optional<QString>& value) {
  if (value) object.insert(QLatin1String(key), *value);
}

// The live session's state keys: status, detail and what it waits for ("needs"; the session
// file's "waitingFor" is not sent).
void putLiveState(QJsonObject& object, const LiveSession& live) {
  if (live.status) object.insert(QLatin1String("status"), LiveSession::rawValue(*live.status));
  putIfSet(object, "detail", live.detail);
  putIfSet(object, "waiting_for", live.needs);
}

void putAccounting(QJsonObject& object, const SessionCard& card) {
  if (!card.usage) return;
  object.insert(QLatin1String("turns"), card.usage->turns);
  object.insert(QLatin1String("last_activity"), IsoDate::format(card.usage->lastAt));
}

}  // namespace

SessionQueryOps::SessionQueryOps(const QList<LiveSession>& live, const QList<SessionCard>& catalog,
                                 const SessionQueryNeighbours& neighbours)
    : live_(live), catalog_(catalog), neighbours_(neighbours) {}

QString SessionQueryOps::firstCharacters(const QString& text, qsizetype count) {
  const auto boundaries = Graphemes::boundaries(text);
  if (static_cast<qsizetype>(boundaries.size()) - 1 <= count) return text;
  return text.left(boundaries[static_cast<size_t>(std::max<qsizetype>(count, 0))]);
}

std::optional<qsizetype> SessionQueryOps::integerValue(const QJsonValue& value) {
  if (value.isBool()) return value.toBool() ? 1 : 0;
  if (!value.isDouble()) return std::nullopt;
  const double number = std::trunc(value.toDouble());
  constexpr double bound = 9.0e15;  // well inside qsizetype, and exact in a double
  return static_cast<qsizetype>(std::clamp(number, -bound, bound));
}

std::optional<QString> SessionQueryOps::textValue(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

void SessionQueryOps::mergeWindow(QJsonObject& reply, const QJsonObject& window) {
  for (auto it = window.begin(); it != window.end(); ++it)
    if (!reply.contains(it.key())) reply.insert(it.key(), it.value());
}

std::optional<SessionCard> SessionQueryOps::card(const QString& named) {
  const QList<SessionCard>& cards = catalog();
  const auto first = [&cards](const auto& matches) -> std::optional<SessionCard> {
    for (const SessionCard& card : cards)
      if (matches(card)) return card;
    return std::nullopt;
  };
  if (auto found = first([&](const SessionCard& c) { return c.isAddressable() && c.live->name == named; }))
    return found;
  if (auto found = first([&](const SessionCard& c) { return c.displayName() == named; })) return found;
  if (auto found = first([&](const SessionCard& c) { return c.usage && c.usage->title == named; })) return found;
  return first([&](const SessionCard& c) { return c.sessionId.startsWith(named); });
}

std::optional<SessionCard> SessionQueryOps::caller(const SessionQueryRequest& request, pid_t peerPid) {
  if (!request.claimedPid || !CallerVouching::vouches(peerPid, *request.claimedPid)) return std::nullopt;
  const auto live = std::find_if(live_.cbegin(), live_.cend(),
                                 [&](const LiveSession& s) { return s.pid == *request.claimedPid; });
  if (live == live_.cend()) return std::nullopt;
  for (const SessionCard& card : catalog())
    if (card.sessionId == live->sessionId) return card;
  return std::nullopt;
}

QJsonObject SessionQueryOps::listRow(const SessionCard& card, const QSet<QString>& cockpitIds) const {
  QJsonObject row{{QLatin1String("name"), card.displayName()},
                  {QLatin1String("session_id"), card.sessionId},
                  {QLatin1String("project"), card.projectLabel()},
                  {QLatin1String("running"), card.live.has_value()},
                  {QLatin1String("reachable_by_message"), card.isAddressable()},
                  {QLatin1String("started_in_cockpit"), cockpitIds.contains(card.sessionId)}};
  putIfSet(row, "address", card.address());
  if (card.usage) putIfSet(row, "working_on", card.usage->title);
  if (neighbours_.groupName) putIfSet(row, "work_group", neighbours_.groupName(card.sessionId));
  if (card.live) {
    if (card.live->status) row.insert(QLatin1String("status"), LiveSession::rawValue(*card.live->status));
    if (card.live->tempo) row.insert(QLatin1String("tempo"), LiveSession::rawValue(*card.live->tempo));
    putIfSet(row, "waiting_for", card.live->needs);
    putIfSet(row, "detail", card.live->detail);
    row.insert(QLatin1String("cwd"), card.live->cwd);
  }
  putAccounting(row, card);
  return row;
}

QJsonArray SessionQueryOps::listPayload() {
  const QSet<QString> cockpitIds =
      neighbours_.cockpitSessionIds ? neighbours_.cockpitSessionIds().value_or(QSet<QString>{}) : QSet<QString>{};
  QJsonArray rows;
  for (const SessionCard& card : catalog()) {
    if (rows.size() == kListLimit) break;
    rows.append(listRow(card, cockpitIds));
  }
  return rows;
}

QJsonObject SessionQueryOps::activityPayload(const QString& name) {
  const auto found = card(name);
  if (!found) return error(QStringLiteral("no session found named: ") + name);
  QJsonObject reply{{QLatin1String("name"), found->displayName()},
                    {QLatin1String("project"), found->projectLabel()},
                    {QLatin1String("running"), found->live.has_value()}};
  if (found->usage) putIfSet(reply, "working_on", found->usage->title);
  if (found->live) putLiveState(reply, *found->live);
  if (const auto path = CCTranscript::resolvePath(std::nullopt, found->sessionId)) {
    if (const auto text = CCTranscript::latestAssistantText(*path, std::nullopt, kActivityTailBytes))
      reply.insert(QLatin1String("last_message"), firstCharacters(*text, kLastMessageChars));
  }
  putAccounting(reply, *found);
  return reply;
}

QJsonObject SessionQueryOps::error(const QString& text) { return {{QLatin1String("error"), text}}; }
