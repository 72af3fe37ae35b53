// The file layer of vault sync: the folder "ambrel" inside the sync folder the user chose, which
// the user's file-sync tool carries between machines. It reads, writes, lists and removes there
// and never decides what to sync. Layout: manifest.json (in the clear), vaults/<token>.zbvsync
// (one sealed record each) and tombstones.zbvsync. Writes replace a file atomically, so a sync
// tool never carries half a file. The folder is outside input (another user of a shared folder,
// the sync tool): its entries are reached without following links, only regular files under the
// caps below are read, and a FIFO, socket, device, link or oversized file fails the operation.
// Synchronous and blocking on the file system only: the engine's pass reads it on a worker
// thread and writes on the main thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "vault/sync/vault_sync_directory.h"
#include "vault/sync/vault_sync_envelope.h"
#include "vault/sync/vault_sync_plan.h"

class VaultSyncFolder {
 public:
  using Failure = VaultSyncFolderFailure;
  template <typename T>
  using Result = std::variant<T, Failure>;

  struct Snapshot {
    QList<VaultSyncEntry> entries;  // one per vault id, ascending by id
    VaultSyncEnvelope::Tombstones tombstones;
    QStringList superseded;  // older copies of an id another file holds newer
    QStringList unreadable;  // record files that did not read or open
    // tombstones.zbvsync exists but did not read or open (`tombstones` is then empty).
    bool tombstonesDamaged = false;
  };

  // The largest files a sync folder of ours holds: a manifest is a few hundred bytes, a record is
  // one sealed vault (the store's whole file is capped at 64 MiB), the tombstones one id and date
  // per deleted vault. A pass reads at most kPassRecordBytes of records, one file at a time.
  static constexpr qint64 kManifestLimit = 64 * 1024;
  static constexpr qint64 kRecordLimit = 64 * 1024 * 1024 + 4096;
  static constexpr qint64 kTombstoneLimit = 8 * 1024 * 1024;
  static constexpr qint64 kPassRecordBytes = 256 * 1024 * 1024;

  // The QSettings key of the chosen sync folder.
  static inline const QString folderSetting = QStringLiteral("vaultSync.folder");

  explicit VaultSyncFolder(QString root) : root_(std::move(root)) {}
  // The chosen sync folder when it is an existing directory.
  static std::optional<QString> configuredFolder();
  static void setConfiguredFolder(const QString& path);

  const QString& root() const { return root_; }
  QString manifestFile() const;
  QString tombstoneFile() const;
  QString vaultsFolder() const;
  QString recordFile(const QString& token) const;

  // Creates vaults/ (and the root with it); a link or file where either should be fails.
  std::optional<Failure> ensure() const;
  // None for a missing, unreadable or undecodable manifest.
  std::optional<VaultSyncEnvelope::Manifest> readManifest() const;
  std::optional<Failure> writeManifest(const VaultSyncEnvelope::Manifest& manifest) const;
  // The folder holds a sync folder: a manifest.json, readable or not, or a record file.
  bool isSetUp() const;
  // Fails when vaults/ cannot be listed, when a record or the tombstones is not a regular file
  // under its cap or is refused, and when the records together pass kPassRecordBytes.
  Result<Snapshot> snapshot(const VaultSyncEnvelope::Keys& keys) const;
  // A file of ours (the manifest, the tombstones, a record) under its cap; a path elsewhere fails.
  Result<QByteArray> read(const QString& path) const;
  std::optional<Failure> write(const QByteArray& bytes, const QString& path) const;
  // A missing file is no error.
  std::optional<Failure> remove(const QString& path) const;
  // Removes this system's files only (the manifest, the tables, the records that open with
  // `keys` and the temporary files of all three), and the folders when that leaves them empty;
  // anything else stays, every record among it when there are no keys. Only a root that holds
  // manifest.json or vaults/ is touched.
  std::optional<Failure> removeAll(const std::optional<VaultSyncEnvelope::Keys>& keys) const;
  // Empty without a table; the envelope's failure when it does not open.
  std::variant<VaultSyncEnvelope::Tombstones, Failure, VaultSyncEnvelope::Failure> readTombstones(
      const VaultSyncEnvelope::Keys& keys) const;

  static inline const QString extension = QStringLiteral("zbvsync");

 private:
  struct Place {
    VaultSyncDirectory::Where where;
    QString name;
    qint64 cap;
  };
  // Where a path of ours lies (root_/name or root_/vaults/name) and the cap of its kind.
  std::optional<Place> placeOf(const QString& path) const;
  Result<VaultSyncDirectory> directory(bool create) const;

  QString root_;
};
