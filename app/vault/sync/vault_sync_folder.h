// The file layer of vault sync: the folder "ambrel" inside the sync folder the user chose, which
// the user's file-sync tool carries between machines. It reads, writes, lists and removes there
// and never decides what to sync. Layout: manifest.json (in the clear), vaults/<token>.zbvsync
// (one sealed record each) and tombstones.zbvsync. Writes replace a file atomically, so a sync
// tool never carries half a file. Synchronous; the engine calls it on the main thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "vault/sync/vault_sync_envelope.h"
#include "vault/sync/vault_sync_plan.h"

class VaultSyncFolder {
 public:
  struct Failure {
    enum class Kind { denied, ioFailed, noICloud };
    Kind kind = Kind::ioFailed;
    QString text;  // the system's description
    bool operator==(const Failure&) const = default;
  };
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

  // Creates vaults/ (and the root with it).
  std::optional<Failure> ensure() const;
  // None for a missing, unreadable or undecodable manifest.
  std::optional<VaultSyncEnvelope::Manifest> readManifest() const;
  std::optional<Failure> writeManifest(const VaultSyncEnvelope::Manifest& manifest) const;
  // The folder holds a sync folder: a manifest.json, readable or not, or a record file.
  bool isSetUp() const;
  // Fails only when vaults/ exists but cannot be listed.
  Result<Snapshot> snapshot(const VaultSyncEnvelope::Keys& keys) const;
  Result<QByteArray> read(const QString& path) const;
  std::optional<Failure> write(const QByteArray& bytes, const QString& path) const;
  // A missing file is no error.
  std::optional<Failure> remove(const QString& path) const;
  // Removes this system's files only (the manifest, the tables, the records and their temporary
  // files), and the folders when that leaves them empty; anything else stays. Only a root that
  // holds manifest.json or vaults/ is touched.
  std::optional<Failure> removeAll() const;
  // Empty without a table; the envelope's failure when it does not open.
  std::variant<VaultSyncEnvelope::Tombstones, Failure, VaultSyncEnvelope::Failure> readTombstones(
      const VaultSyncEnvelope::Keys& keys) const;

  static inline const QString extension = QStringLiteral("zbvsync");

 private:
  QString root_;
};
