// Every environment vault of the user, sealed in ~/.ambrel/vaults.enc.json under the master key.
//
// The store loads the file when it is made and rewrites it whole, sealed, after every edit; there
// is no pending state. A file that cannot be read, opened or decoded, or whose key is missing,
// stays as it is: the store becomes locked, keeps later edits in memory only and writes nothing
// until a `load()` succeeds (the vault window's Retry). After every load and save every value
// goes to the secret redactor. Main thread only; keychain, cipher and write run synchronously.
//
// Other processes write the file too (the vault tool, a second instance): every change runs
// under the file's StoreLock and first reloads a file that another writer replaced, then applies
// itself to that state. A folder watcher reloads the file when another writer replaces it.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

#include "vault/env_vault.h"
#include "vault/env_vault_crypto.h"
#include "vault/synced_name_hold.h"
#include "kit/file_stamp.h"

class EnvVaultStore : public QObject {
  Q_OBJECT
 public:
  // Ready, or locked by the failure that stopped the last load or save.
  struct State {
    std::optional<EnvVaultCrypto::Failure> lockedBy;
    static State ready() { return {}; }
    static State locked(const EnvVaultCrypto::Failure& failure) { return {failure}; }
    bool isReady() const { return !lockedBy; }
    bool operator==(const State&) const = default;
  };

  // Loads at once.
  explicit EnvVaultStore(QObject* parent = nullptr);

  // Test hook: the vault file's location instead of ~/.ambrel/vaults.enc.json.
  static void setFileOverride(const std::optional<QString>& path);
  // The vault file's location; creates ~/.ambrel when it is the default. A store keeps the one
  // in force when it was made.
  static QString file();

  const State& state() const { return state_; }
  // The vault file this store reads and writes.
  const QString& path() const { return path_; }
  const QList<EnvVault>& vaults() const { return vaults_; }
  // Called after every successful save, after the write; vault sync sets it.
  std::function<void()> onChange;

  std::optional<EnvVault> vault(const QString& id) const;
  // In the order of `ids`, ids without a vault skipped, a repeated id repeated.
  QList<EnvVault> vaults(const QStringList& ids) const;
  QList<EnvVault> globalVaults() const;

  // The variables of vault `id` that came by sync with a marked name and that no card receives
  // until the user allows them (SyncedNameHold); their names, each once, in the vault's order.
  SyncedNameHold::Held held(const QString& id) const;
  QStringList heldKeys(const QString& id) const;
  // `vaults` as cards receive them: without their held variables.
  QList<EnvVault> forCards(const QList<EnvVault>& vaults) const;
  // The user allows every held variable of vault `id`: cards receive them from now on. The vault
  // itself does not change (nothing to sync).
  void allowHeld(const QString& id);

  void load();
  // Asks the keychain for the master key without making one. A keychain that cannot be reached
  // (no Secret Service) locks the store now, so the vault window says so when it opens instead of
  // after an edit that could not be saved. No key yet is no failure: the first save makes it.
  void checkKeychain();
  // Seals and writes every vault in memory over the file, under the file's lock; refused while
  // locked. The edits below do not use it: each reapplies itself to the newest file.
  void save();

  EnvVault create(const QString& name, VaultKind kind);
  void deleteVault(const QString& id);
  // Keeps the vault as it is when its id is free; else a copy with a new id, not global. `held`:
  // its variables no card receives until allowed (a conflict copy vault sync keeps).
  EnvVault importVault(const EnvVault& vault, const SyncedNameHold::Held& held = {});
  // Replaces the vault of the same id whole, or adds it, with `held` as its holds.
  void applySynced(const EnvVault& vault, const SyncedNameHold::Held& held = {});

  // Edits of one vault: an id that names no vault changes nothing and saves nothing. A value
  // written by an edit is the user's own: its variable is no longer held.
  void setGlobal(bool flag, const QString& id);
  void setColor(const std::optional<QString>& hex, const QString& id);
  void rename(const QString& id, const QString& name);
  void setValue(const QString& value, const QUuid& varId, const QString& id);
  void setEnabled(bool flag, const QUuid& varId, const QString& id);
  void removeVar(const QUuid& varId, const QString& id);
  void rename(const QUuid& varId, const QString& key, const QString& id);
  void merge(const EnvPairList& pairs, const QString& id, bool replaceExisting);
  void upsert(const QString& key, const QString& value, const QString& id);

  // Replaces the vaults in memory without a save (tests and by-hand tools).
  void setVaults(const QList<EnvVault>& vaults);

 Q_SIGNALS:
  void changed();  // the vaults
  void stateChanged();
  // After the save of `deleteVault` only: vault sync records the deletion. Loads, imports and
  // synced writes never emit it.
  void vaultDeleted(const QString& id);

 private:
  void setState(const State& state);
  // The holds of the vaults in memory, without those of vaults or variables that are gone.
  SyncedNameHold::HeldByVault currentHolds() const;
  void lock(const EnvVaultCrypto::Failure& failure, bool withEvent);
  void publishSecrets() const;
  void mutate(const QString& id, const std::function<void(EnvVault&)>& edit);
  void setHolds(const QString& id, const SyncedNameHold::Held& held);
  void unholdWritten(const EnvVault& before, const EnvVault& after);
  // Under the lock: reloads a file another writer replaced, runs `apply` (false: nothing changed)
  // and writes the result.
  void change(const std::function<bool()>& apply);
  void writeSealed();
  void watchFile();
  EnvVault newVault(const QString& name, VaultKind kind) const;

  State state_;
  QList<EnvVault> vaults_;
  SyncedNameHold::HeldByVault held_;  // by canonical vault id
  QString path_;     // the vault file, fixed when the store is made
  FileStamp stamp_;  // the file as this store last read or wrote it
};
