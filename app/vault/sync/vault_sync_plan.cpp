#include "vault/sync/vault_sync_plan.h"

#include <QHash>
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

// The first entry of each id (in NFC), so that a plan over many vaults does not scan per id.
QHash<QString, const VaultSyncEntry*> entriesById(const VaultSyncSnapshot& snapshot) {
  QHash<QString, const VaultSyncEntry*> index;
  for (const VaultSyncEntry& entry : snapshot.entries) {
    const QString id = VaultText::canonical(entry.vault.id);
    if (!index.contains(id)) index.insert(id, &entry);
  }
  return index;
}

std::optional<VaultSyncEntry> lookUp(const QHash<QString, const VaultSyncEntry*>& index, const QString& id) {
  const auto found = index.constFind(id);
  if (found == index.constEnd()) return std::nullopt;
  return **found;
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
  // UTF-16 order differs from code-point order only where a surrogate meets U+E000..U+FFFF:
  // moving the surrogates above that range at the first difference gives code-point order.
  const auto rank = [](char16_t unit) -> uint {
    if (unit >= 0xD800 && unit <= 0xDFFF) return uint(unit) + 0x2000;
    if (unit >= 0xE000) return uint(unit) - 0x800;
    return unit;
  };
  const qsizetype common = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < common; ++i) {
    const char16_t left = a[i].unicode();
    const char16_t right = b[i].unicode();
    if (left != right) return rank(left) < rank(right);
  }
  return a.size() < b.size();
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
  const auto localIndex = entriesById(local);
  const auto remoteIndex = entriesById(remote);
  std::map<QString, bool, CodePointOrder> ids;
  for (auto it = localIndex.begin(); it != localIndex.end(); ++it) ids[it.key()] = true;
  for (auto it = remoteIndex.begin(); it != remoteIndex.end(); ++it) ids[it.key()] = true;
  for (const auto& [id, time] : localTombs) ids[id] = true;
  for (const auto& [id, time] : remoteTombs) ids[id] = true;

  Plan result;
  for (const auto& [id, unused] : ids) {
    const std::optional<VaultSyncEntry> L = lookUp(localIndex, id);
    const std::optional<VaultSyncEntry> R = lookUp(remoteIndex, id);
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
