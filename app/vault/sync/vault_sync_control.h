// What the sync sheet asks of vault sync, behind an interface so that a test can script every
// outcome: the status with the last pass's date and summary, whether the chosen folder already
// holds a sync folder, switching on (create or join, answered later on the main thread), syncing
// now, switching off, deleting the cloud copy, the stored code and a new recovery code.
// `EngineSyncControl` is the real one over the app's engine. Main thread.
#pragma once

#include <QObject>

#include "vault/sync/vault_sync_engine.h"

class VaultSyncControl : public QObject {
  Q_OBJECT

 public:
  using Error = VaultSyncEngine::Error;
  using Status = VaultSyncEngine::Status;

  using QObject::QObject;
  virtual Status status() const = 0;
  virtual std::optional<QDateTime> lastSyncedAt() const = 0;
  virtual std::optional<QString> lastSummary() const = 0;
  // Reads the folder: ask it when a screen shows, never per paint.
  virtual bool remoteAlreadySetUp() const = 0;
  virtual void create(const QString& code, VaultSyncEngine::CreateDone done) = 0;
  virtual void join(const QString& code, VaultSyncEngine::JoinDone done) = 0;
  virtual std::optional<Error> deleteCloudCopy() = 0;
  virtual void syncNow() = 0;
  virtual void disable() = 0;
  virtual std::optional<QString> storedCode() const = 0;
  virtual VaultSyncEnvelope::Result<QString> newRecoveryCode() const = 0;

 Q_SIGNALS:
  // The status, the last sync or the summary changed.
  void changed();
};

class EngineSyncControl : public VaultSyncControl {
 public:
  // `engine` must outlive the control.
  explicit EngineSyncControl(VaultSyncEngine& engine, QObject* parent = nullptr);

  Status status() const override { return engine_.status(); }
  std::optional<QDateTime> lastSyncedAt() const override { return engine_.lastSyncedAt(); }
  std::optional<QString> lastSummary() const override { return engine_.lastSummary(); }
  bool remoteAlreadySetUp() const override { return engine_.remoteAlreadySetUp(); }
  void create(const QString& code, VaultSyncEngine::CreateDone done) override;
  void join(const QString& code, VaultSyncEngine::JoinDone done) override;
  std::optional<Error> deleteCloudCopy() override { return engine_.forgetEverythingAndDeleteCloudCopy(); }
  void syncNow() override { engine_.syncNow(); }
  void disable() override { engine_.disable(); }
  std::optional<QString> storedCode() const override { return engine_.storedCode(); }
  VaultSyncEnvelope::Result<QString> newRecoveryCode() const override { return VaultSyncEnvelope::newRecoveryCode(); }

 private:
  VaultSyncEngine& engine_;
};
