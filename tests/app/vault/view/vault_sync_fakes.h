// Scripted stand-ins for the sync sheet's tests: a control whose every outcome the test sets (a
// switch-on can be held and answered later), an owner gate that answers as told and counts its
// prompts, and a folder chooser that answers a fixed folder.
#pragma once

#include "platform/auth/device_owner_auth.h"
#include "vault/sync/vault_sync_control.h"
#include "vault/view/vault_sync_folder_chooser.h"

class ScriptedSyncControl : public VaultSyncControl {
 public:
  Status status() const override { return status_; }
  std::optional<QDateTime> lastSyncedAt() const override { return syncedAt; }
  std::optional<QString> lastSummary() const override { return summary; }
  bool remoteAlreadySetUp() const override {
    ++remoteAsked;
    return remote;
  }
  void create(const QString& code, VaultSyncEngine::CreateDone done) override {
    created << code;
    pendingCreate = std::move(done);
    if (!holdAnswers) answerCreate();
  }
  void join(const QString& code, VaultSyncEngine::JoinDone done) override {
    joined << code;
    pendingJoin = std::move(done);
    if (!holdAnswers) answerJoin();
  }
  std::optional<Error> deleteCloudCopy() override {
    ++deletes;
    if (!deleteFailure) setStatus(Status::off());
    return deleteFailure;
  }
  void syncNow() override { ++syncs; }
  void disable() override {
    ++disables;
    setStatus(Status::off());
  }
  std::optional<QString> storedCode() const override { return stored; }
  VaultSyncEnvelope::Result<QString> newRecoveryCode() const override {
    if (codeFails) return VaultSyncEnvelope::Failure::randomFailed;
    ++codesMade;
    if (realCodes) return VaultSyncEnvelope::newRecoveryCode();
    return QStringLiteral("CODE-%1").arg(codesMade);
  }

  void setStatus(const Status& status) {
    status_ = status;
    Q_EMIT changed();
  }
  // Answers the held switch-on: the scripted failure, or on (status idle).
  void answerCreate() {
    if (!failure) setStatus(Status::idle());
    if (failure) pendingCreate(*failure);
    else pendingCreate(created.last());
  }
  void answerJoin() {
    if (!failure) setStatus(Status::idle());
    pendingJoin(failure);
  }

  Status status_ = Status::off();
  std::optional<QDateTime> syncedAt;
  std::optional<QString> summary;
  bool remote = false;
  mutable int remoteAsked = 0;
  bool holdAnswers = false;
  std::optional<Error> failure;
  std::optional<Error> deleteFailure;
  std::optional<QString> stored;
  bool codeFails = false;
  bool realCodes = false;  // codes of full length, as the envelope makes them
  mutable int codesMade = 0;
  QStringList created;
  QStringList joined;
  VaultSyncEngine::CreateDone pendingCreate;
  VaultSyncEngine::JoinDone pendingJoin;
  int deletes = 0;
  int syncs = 0;
  int disables = 0;
};

class ScriptedOwnerAuth : public DeviceOwnerAuth {
 public:
  Availability availability() override { return {true, std::nullopt}; }
  void authenticate(const QString&, Completion done) override {
    ++prompts;
    done(answer, answer ? std::nullopt : std::optional<QString>("refused"));
  }
  bool answer = true;
  int prompts = 0;
};

class FixedFolderChooser : public VaultSyncFolderChooser {
 public:
  void chooseFolder(QWidget*, const QString&, Answer answer) override { answer(folder); }
  std::optional<QString> folder;
};
