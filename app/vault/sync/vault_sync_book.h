// What vault sync remembers between passes, in ~/.ambrel/vault-sync.json (mode 0600): whether
// sync is on, this machine's device id, the times both sides last agreed on, the known
// deletions, the last good pass, and the manifest values pinned when this machine created or
// joined the folder (a pass refuses a manifest that differs from them).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <optional>

struct VaultSyncBook {
  bool enabled = false;
  QString deviceId;
  QMap<QString, QDateTime> baseline;
  QMap<QString, QDateTime> tombstones;
  std::optional<QDateTime> lastSyncedAt;
  // The manifest as it was at create or join.
  QString salt;
  qint64 rounds = 0;
  QString check;

  bool operator==(const VaultSyncBook&) const = default;

  // Compact JSON; times in UTC to the second; "lastSyncedAt" only when there is one.
  QByteArray encode() const;
  // Needs "enabled", "deviceId", "baseline" and "tombstones"; anything else gives none.
  static std::optional<VaultSyncBook> decode(const QByteArray& json);

  // ~/.ambrel/vault-sync.json, or the test override.
  static QString file();
  static void setFileOverride(const std::optional<QString>& path);
  // The default book when the file is missing or does not decode.
  static VaultSyncBook load(const QString& path);
  // Atomic, mode 0600; a failure is logged and otherwise ignored.
  void save(const QString& path) const;

  // The host name ("host" when empty), "-", six upper-case hexadecimal digits of a new UUID.
  static QString newDeviceId();
};
