// The one vault-sync engine of the app. It keeps the book (on or off, the device id, what both
// sides last agreed on, the known deletions), keeps the code in the keychain, switches sync on by
// creating a sync folder or joining one, switches it off, forgets everything, and while sync is
// on runs a pass 3 s after the vaults last changed and every 300 s. A pass holds back from cards
// every variable it brings with a marked name (SyncedNameHold). Main thread; the pass reads
// the sync folder and derives its keys on worker threads (status `syncing` covers the wait), and
// applies and writes on the main thread.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "kit/clocks/expiry_timer.h"
#include "vault/env_vault_portable.h"
#include "vault/sync/vault_sync_book.h"
#include "vault/sync/vault_sync_envelope.h"
#include "vault/sync/vault_sync_folder.h"
#include "vault/sync/vault_sync_plan.h"
#include "vault/synced_name_hold.h"

class EnvVaultStore;
class Keychain;

class VaultSyncEngine : public QObject {
  Q_OBJECT

 public:
  struct Status {
    enum class Kind { off, idle, syncing, failed };
    Kind kind = Kind::off;
    QString messageKey;  // failed: the message's localisation key
    static Status off() { return {Kind::off, {}}; }
    static Status idle() { return {Kind::idle, {}}; }
    static Status syncing() { return {Kind::syncing, {}}; }
    static Status failed(const QString& key) { return {Kind::failed, key}; }
    bool operator==(const Status&) const = default;
    // The sync button's symbol for this status.
    QString symbol() const;
  };

  struct Failure {
    enum class Kind { denied, failed, noICloud, storeLocked, accountMismatch, wrongCode, weakCode, alreadyExists };
    Kind kind = Kind::failed;
    QString text;
    bool operator==(const Failure&) const = default;
  };
  using Error = std::variant<Failure, VaultSyncFolder::Failure, VaultSyncEnvelope::Failure, EnvVaultPortable::Failure>;
  // The localisation key of the message an error shows.
  static QString messageKey(const Error& error);
  // Case names and counts only, never a secret: for diagnostic events.
  static QString describe(const Error& error);

  // Seams for tests (two machines in one process): the wall clock, the two timers, the account
  // identity, the keychain of the code and the book's file.
  struct Seams {
    std::function<QDateTime()> now;
    std::function<std::unique_ptr<ExpiryTimer>()> makeTimer;
    std::function<std::optional<QByteArray>()> accountIdentity;
    Keychain* keychain = nullptr;
    QString bookFile;
    // The pass's PBKDF2 step, `done` called on the main thread with the 32 bytes (none on
    // failure); by default on a worker thread. A benchmark answers from keys derived once.
    std::function<void(const QString& secret, const QByteArray& salt, qint64 rounds,
                       std::function<void(std::optional<QByteArray>)> done)>
        derive;
    // The pass's folder reads on the calling thread instead of a worker: a benchmark times the
    // pass's own work in one call.
    bool readOnTheCallingThread = false;
  };

  static inline constexpr int createdRounds = 600000;
  static inline constexpr qint64 joinMinRounds = 600000;
  static inline constexpr qint64 joinMaxRounds = EnvVaultPortable::maxRounds;
  static inline constexpr std::chrono::seconds debounceDelay{3};
  static inline constexpr std::chrono::seconds period{300};

  // The one engine of the process, made over the user's vault store by the composition root (or a
  // tool) before anything asks for it; later calls return the same engine.
  static VaultSyncEngine& makeShared(EnvVaultStore& store);
  // The shared engine when something has made it, else none (a window in a test).
  static VaultSyncEngine* sharedIfMade();
  // Reads the book, takes the store's onChange and its deletions, and starts the periodic loop
  // when the book is enabled. No pass runs here.
  explicit VaultSyncEngine(EnvVaultStore& store);
  VaultSyncEngine(EnvVaultStore& store, Seams seams, QObject* parent = nullptr);
  ~VaultSyncEngine() override;

  // Test hook: the sync folder (the one holding "ambrel") instead of the chosen one.
  static void setFolderOverride(const std::optional<QString>& path);

  const Status& status() const { return status_; }
  const std::optional<QDateTime>& lastSyncedAt() const { return lastSyncedAt_; }
  const std::optional<QString>& lastSummary() const { return lastSummary_; }
  const VaultSyncBook& book() const { return book_; }
  const EnvVaultStore& store() const { return store_; }

  // The sync folder can be located and already holds a sync folder.
  bool remoteAlreadySetUp() const;
  // Creates a sync folder; with no own code a recovery code is made. Answers the code in force.
  // An own code must meet VaultSyncPassword::meetsLength (else `weakCode`).
  std::variant<QString, Error> enableCreatingNewFolder(const std::optional<QString>& ownCode);
  std::optional<Error> enableJoiningExistingFolder(const QString& code);
  // The same, with the key derived through Seams::derive (a worker by default) so the window
  // never freezes for it: folder access stays on the main thread, and `done` is called there once,
  // also when the caller is gone by then (it guards itself). The engine finishes either way.
  using CreateDone = std::function<void(const std::variant<QString, Error>&)>;
  using JoinDone = std::function<void(const std::optional<Error>&)>;
  void enableCreatingNewFolder(const std::optional<QString>& ownCode, CreateDone done);
  void enableJoiningExistingFolder(const QString& code, JoinDone done);
  // The code or passphrase kept in the keychain when sync was switched on here, or none.
  std::optional<QString> storedCode() const;
  // One pass when sync is on and none runs; the outcome shows in status, lastSyncedAt, lastSummary.
  void syncNow();
  void disable();
  // Off, then this system's files in the sync folder, the keychain item and the book removed.
  // Records count as ours only when they open with the code's keys, derived here (a fraction of a
  // second): without the code, records stay.
  std::optional<Error> forgetEverythingAndDeleteCloudCopy();

 Q_SIGNALS:
  void statusChanged();
  // A pass ended, with success or not.
  void passEnded();

 private:
  std::variant<VaultSyncFolder, Error> folder() const;
  std::variant<QString, Error> ownAccountHash() const;
  std::optional<Error> readerRules(const VaultSyncEnvelope::Manifest& manifest, const QString& hash) const;
  void setStatus(const Status& status);
  void saveBook();
  void vaultsChanged();
  void vaultDeleted(const QString& id);
  void startPeriodic();
  void stopPeriodic();
  void switchedOn(const QString& code, const VaultSyncEnvelope::Manifest& manifest, bool join);

  // Switching on (vault_sync_enabling.cpp): the checks before the derivation, then the writes
  // after it, both on the main thread.
  struct CreatePlan {
    VaultSyncFolder folder;
    QString code;
    QByteArray salt;
    QString accountHash;
  };
  struct JoinPlan {
    VaultSyncEnvelope::Manifest manifest;
    QByteArray salt;
  };
  std::variant<CreatePlan, Error> planCreate(const std::optional<QString>& ownCode) const;
  std::variant<QString, Error> finishCreate(const CreatePlan& plan, const VaultSyncEnvelope::Keys& keys);
  std::variant<JoinPlan, Error> planJoin() const;
  std::optional<Error> finishJoin(const QString& code, const JoinPlan& plan, const VaultSyncEnvelope::Keys& keys);
  QDateTime now() const;
  void finishPass(const std::variant<QString, Error>& outcome);

  // The pass (vault_sync_pass.cpp): checks on the main thread, the manifest read on a worker,
  // the derivation off the main thread, the snapshot read on a worker, then the plan and its
  // writes on the main thread.
  struct PassStart {
    VaultSyncFolder folder;
    QString secret;
    QString accountHash;
  };
  struct PassKeys {
    VaultSyncEnvelope::Manifest manifest;
    VaultSyncEnvelope::Keys keys;
  };
  using ManifestRead = std::variant<VaultSyncEnvelope::Manifest, Error>;
  using SnapshotRead = std::variant<VaultSyncFolder::Snapshot, Error>;
  std::variant<PassStart, Error> beginPass();
  static ManifestRead readPassManifest(const VaultSyncFolder& folder);
  void manifestRead(const PassStart& start, const ManifestRead& read);
  std::optional<Error> passManifestRules(const VaultSyncEnvelope::Manifest& manifest, const QString& hash) const;
  void snapshotRead(const PassStart& start, const PassKeys& keys, const SnapshotRead& read);
  std::variant<QString, Error> continuePass(const PassStart& start, const VaultSyncEnvelope::Keys& keys,
                                            const VaultSyncFolder::Snapshot& remote);
  template <typename Result>
  void offTheMainThread(std::function<Result()> work, std::function<void(Result)> done);
  static void deriveOffTheMainThread(const QString& secret, const QByteArray& salt, qint64 rounds,
                                     std::function<void(std::optional<QByteArray>)> done);
  std::optional<VaultSyncEnvelope::Keys> keysForForgetting() const;
  // The holds a vault that came by sync brings (SyncedNameHold), and the debug event naming them.
  SyncedNameHold::Held holdsOf(const EnvVault& arriving) const;
  static void tellHeld(const EnvVault& stored, const SyncedNameHold::Held& held);

  EnvVaultStore& store_;
  Seams seams_;
  Status status_;
  std::optional<QDateTime> lastSyncedAt_;
  std::optional<QString> lastSummary_;
  VaultSyncBook book_;
  bool applying_ = false;
  std::unique_ptr<ExpiryTimer> debounce_;
  std::unique_ptr<ExpiryTimer> periodic_;
};
