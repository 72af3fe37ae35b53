#include "fleet/fleet_rollup.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <vector>

#include "kit/name_order.h"
#include "kit/paths.h"

namespace FleetRollup {
namespace {

int statePrecedence(FleetState state) {
  switch (state) {
    case FleetState::esperando: return 0;
    case FleetState::trabalhando: return 1;
    case FleetState::repouso: return 2;
  }
  return 2;
}

std::optional<QString> firstNonBlank(std::initializer_list<const std::optional<QString>*> candidates) {
  for (const std::optional<QString>* candidate : candidates) {
    if (!*candidate) continue;
    const QString trimmed = (*candidate)->trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  return std::nullopt;
}

FleetRow fleetRowFor(const FleetInput& input, const QDateTime& now) {
  FleetRow row;
  row.state = state(input.live, input.pending.has_value());
  row.cardId = input.cardId;
  if (input.live) row.sessionId = input.live->sessionId;
  row.name = input.displayName;
  row.project = Paths::lastPathComponent(input.cwd);
  row.elapsed = elapsed(input.live, input.pending, now);
  if (row.state == FleetState::esperando) {
    row.holder = holder(input.live, input.pending);
    row.detail = detail(input.live, input.pending);
  }
  row.totals = input.totals;
  row.groupHex = input.groupHex;
  row.harness = input.harness;
  row.cacheBarArmedAt = input.cacheBarArmedAt;
  row.cacheBarTTL = input.cacheBarTTL;
  return row;
}

}  // namespace

FleetSnapshot build(const QList<FleetInput>& inputs, const QDateTime& now) {
  QList<FleetRow> rows;
  rows.reserve(inputs.size());
  for (const FleetInput& input : inputs)
    if (!input.isExited) rows << fleetRowFor(input, now);
  return FleetSnapshot{ordenar(std::move(rows))};
}

QList<FleetRow> ordenar(QList<FleetRow> rows) {
  // Names turned into keys once, by this thread's collator.
  const QCollator& collator = NameOrder::collator();
  std::vector<QCollatorSortKey> keys;
  keys.reserve(static_cast<std::size_t>(rows.size()));
  for (const FleetRow& row : rows) keys.push_back(collator.sortKey(row.name));
  std::vector<std::size_t> order(static_cast<std::size_t>(rows.size()));
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t ia, std::size_t ib) {
    const FleetRow& a = rows[static_cast<qsizetype>(ia)];
    const FleetRow& b = rows[static_cast<qsizetype>(ib)];
    if (statePrecedence(a.state) != statePrecedence(b.state)) return statePrecedence(a.state) < statePrecedence(b.state);
    if (a.elapsed && b.elapsed && *a.elapsed != *b.elapsed) return *a.elapsed > *b.elapsed;
    if (a.elapsed.has_value() != b.elapsed.has_value()) return a.elapsed.has_value();
    return keys[ia].compare(keys[ib]) < 0;
  });
  QList<FleetRow> sorted;
  sorted.reserve(rows.size());
  for (std::size_t i : order) sorted << std::move(rows[static_cast<qsizetype>(i)]);
  return sorted;
}

FleetState state(const std::optional<LiveSession>& live, bool hasPendingDecision) {
  if (!live) return FleetState::repouso;
  if (hasPendingDecision) return FleetState::esperando;
  if (live->status == LiveSession::Status::waiting) return FleetState::esperando;
  if (live->isWorking()) return FleetState::trabalhando;
  return FleetState::repouso;
}

std::optional<WaitHolder> holder(const std::optional<LiveSession>& live, const std::optional<PendingDecision>& pending) {
  if (!live) return std::nullopt;
  if (pending) return WaitHolder::nossoPainel;
  if (live->status == LiveSession::Status::waiting) return WaitHolder::claudeNoCard;
  return std::nullopt;
}

std::optional<QString> detail(const std::optional<LiveSession>& live, const std::optional<PendingDecision>& pending) {
  if (pending) return pending->toolName;
  if (!live) return std::nullopt;
  return firstNonBlank({&live->waitingFor, &live->needs, &live->state});
}

std::optional<double> elapsed(const std::optional<LiveSession>& live, const std::optional<PendingDecision>& pending,
                              const QDateTime& now) {
  std::optional<QDateTime> start;
  if (pending)
    start = pending->receivedAt;
  else if (live)
    start = live->statusUpdatedAt;
  if (!start || !start->isValid()) return std::nullopt;
  return std::max(0.0, static_cast<double>(start->msecsTo(now)) / 1000.0);
}

}  // namespace FleetRollup
