#include "vault/sync/vault_sync_plan.h"

#include <QTimeZone>

#include <map>

#include "vault/vault_text.h"

namespace {

qint64 wholeSecondsOf(const QDateTime& time) { return time.toSecsSinceEpoch(); }

struct CodePointOrder {
  bool operator()(const QString& a, const QString& b) const { return VaultSyncPlan::codePointLess(a, b); }
};

using TimeTable = std::map<QString, qint64, CodePointOrder>;

TimeTable canonicalTimes(const QMap<QString, QDateTime>& table) {
  TimeTable times;
  for (auto it = table.begin(); it != table.end(); ++it) {
    const QString id = VaultText::canonical(it.key());
    const qint64 seconds = wholeSecondsOf(it.value());
    const auto found = times.find(id);
    if (found == times.end() || found->second < seconds) times[id] = seconds;
  }
  return times;
}

std::optional<qint64> timeOf(const TimeTable& table, const QString& id) {
  const auto found = table.find(id);
  if (found == table.end()) return std::nullopt;
  return found->second;
}

QDateTime dateOf(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()); }

// Both sides alive: the side that alone differs from the baseline wins without a conflict (a clock
// that runs behind must not lose a fresh edit); otherwise the later time, then the lower device
// id, wins, and a conflict is recorded.
void merge(const QString& id, const VaultSyncEntry& local, const VaultSyncEntry& remote,
           const std::optional<qint64>& agreed, VaultSyncPlan::Plan& plan) {
  const qint64 localTime = wholeSecondsOf(local.vault.updatedAt);
  const qint64 remoteTime = wholeSecondsOf(remote.vault.updatedAt);
  if (VaultSyncPlan::sameContent(local.vault, remote.vault)) {
    plan.baseline.insert(id, dateOf(std::max(localTime, remoteTime)));
    return;
  }
  const bool localChanged = !agreed || localTime != *agreed;
  const bool remoteChanged = !agreed || remoteTime != *agreed;
  bool localWins;
  if (localChanged != remoteChanged) {
    localWins = localChanged;
  } else {
    localWins = localTime != remoteTime ? localTime > remoteTime
                                        : VaultSyncPlan::codePointLess(local.deviceId, remote.deviceId);
    const VaultSyncEntry& loser = localWins ? remote : local;
    const VaultSyncEntry& winner = localWins ? local : remote;
    plan.conflicts.append({loser.vault, winner.vault, loser.deviceId});
  }
  if (localWins) {
    plan.remoteUploads.append(local.vault);
    plan.baseline.insert(id, dateOf(localTime));
  } else {
    plan.localUpserts.append(remote.vault);
    plan.baseline.insert(id, dateOf(remoteTime));
  }
}

}  // namespace

std::optional<VaultSyncEntry> VaultSyncSnapshot::entry(const QString& id) const {
  for (const VaultSyncEntry& candidate : entries)
    if (VaultText::same(candidate.vault.id, id)) return candidate;
  return std::nullopt;
}

namespace VaultSyncPlan {

bool codePointLess(const QString& a, const QString& b) {
  const QList<uint> left = a.toUcs4();
  const QList<uint> right = b.toUcs4();
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

bool Plan::movesAnything() const {
  return !localUpserts.isEmpty() || !localDeletes.isEmpty() || !conflicts.isEmpty() || !remoteUploads.isEmpty() ||
         !remoteRemovals.isEmpty();
}

bool sameContent(const EnvVault& a, const EnvVault& b) {
  return a.name == b.name && a.colorHex == b.colorHex && a.isGlobal == b.isGlobal &&
         a.kind.value_or(VaultKind::generic) == b.kind.value_or(VaultKind::generic) && a.vars == b.vars;
}

Plan plan(const VaultSyncSnapshot& local, const VaultSyncSnapshot& remote, const QMap<QString, QDateTime>& baseline,
          const QDateTime& now) {
  const TimeTable localTombs = canonicalTimes(local.tombstones);
  const TimeTable remoteTombs = canonicalTimes(remote.tombstones);
  const TimeTable agreedTimes = canonicalTimes(baseline);
  std::map<QString, bool, CodePointOrder> ids;
  for (const VaultSyncEntry& entry : local.entries) ids[VaultText::canonical(entry.vault.id)] = true;
  for (const VaultSyncEntry& entry : remote.entries) ids[VaultText::canonical(entry.vault.id)] = true;
  for (const auto& [id, time] : localTombs) ids[id] = true;
  for (const auto& [id, time] : remoteTombs) ids[id] = true;

  Plan result;
  for (const auto& [id, unused] : ids) {
    const std::optional<VaultSyncEntry> L = local.entry(id);
    const std::optional<VaultSyncEntry> R = remote.entry(id);
    const auto localTomb = timeOf(localTombs, id);
    const auto remoteTomb = timeOf(remoteTombs, id);
    std::optional<qint64> t = localTomb;
    if (remoteTomb && (!t || *remoteTomb > *t)) t = remoteTomb;
    const auto alive = [&](const std::optional<VaultSyncEntry>& side) {
      return side && (!t || wholeSecondsOf(side->vault.updatedAt) > *t);
    };
    const bool localAlive = alive(L);
    const bool remoteAlive = alive(R);
    if (localAlive && remoteAlive) {
      merge(id, *L, *R, timeOf(agreedTimes, id), result);
    } else if (localAlive) {
      result.remoteUploads.append(L->vault);
      result.baseline.insert(id, dateOf(wholeSecondsOf(L->vault.updatedAt)));
    } else if (remoteAlive) {
      result.localUpserts.append(R->vault);
      result.baseline.insert(id, dateOf(wholeSecondsOf(R->vault.updatedAt)));
    } else if (t) {
      if (L) result.localDeletes.append(L->vault.id);
      if (R) result.remoteRemovals.append(R->vault.id);
      if (wholeSecondsOf(now) - *t <= tombstoneLifeSeconds) result.tombstones.insert(id, dateOf(*t));
    }
  }
  return result;
}

}  // namespace VaultSyncPlan
