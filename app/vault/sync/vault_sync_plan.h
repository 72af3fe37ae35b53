// The three-way decision of one sync pass: what this machine holds, what the sync folder holds
// and what both last agreed on (the baseline) give, vault by vault, what to write or delete here,
// what to upload or remove there, which versions collided, and the new tombstone and baseline
// tables. Pure; any thread.
//
// Times are compared at whole seconds (records, the vault file and the book keep seconds while
// the store keeps milliseconds in memory); ids are compared in their NFC form and visited in
// code-point order. Each snapshot is indexed by id once per plan.
#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "vault/env_vault.h"

struct VaultSyncEntry {
  EnvVault vault;
  QString deviceId;  // the device that wrote this version
  bool operator==(const VaultSyncEntry&) const = default;
};

struct VaultSyncSnapshot {
  QList<VaultSyncEntry> entries;
  QMap<QString, QDateTime> tombstones;
  // The first entry whose id is the same text as `id` in NFC.
  std::optional<VaultSyncEntry> entry(const QString& id) const;
};

namespace VaultSyncPlan {

struct Conflict {
  EnvVault loser;
  EnvVault winner;
  QString losingDeviceId;
  bool operator==(const Conflict&) const = default;
};

struct Plan {
  QList<EnvVault> localUpserts;
  QStringList localDeletes;
  QList<Conflict> conflicts;
  QList<EnvVault> remoteUploads;
  QStringList remoteRemovals;
  QMap<QString, QDateTime> tombstones;
  QMap<QString, QDateTime> baseline;
  bool operator==(const Plan&) const = default;
  bool movesAnything() const;
};

// How long a tombstone is kept after the deletion.
inline constexpr qint64 tombstoneLifeSeconds = 7'776'000;

Plan plan(const VaultSyncSnapshot& local, const VaultSyncSnapshot& remote, const QMap<QString, QDateTime>& baseline,
          const QDateTime& now);

// Name, colour, global flag, kind (none counts as generic) and the variables in order.
bool sameContent(const EnvVault& a, const EnvVault& b);

// Code-point order of two texts (QString's own order is by UTF-16 unit).
bool codePointLess(const QString& a, const QString& b);

}  // namespace VaultSyncPlan
