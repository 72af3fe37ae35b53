// VaultSyncEngine: switching sync on by creating a sync folder or joining one, with the key
// derived on the calling thread (tools) or through Seams::derive (the sheet).
#include <QPointer>
#include <openssl/rand.h>

#include "vault/env_vault_crypto.h"
#include "vault/sync/vault_sync_engine.h"
#include "vault/sync/vault_sync_password.h"

namespace {

std::optional<VaultSyncEnvelope::Keys> keysNow(const QString& code, const QByteArray& salt, qint64 rounds) {
  const auto keys = VaultSyncEnvelope::keys(VaultSyncEnvelope::secretOf(code), salt, rounds);
  if (const auto* made = std::get_if<VaultSyncEnvelope::Keys>(&keys)) return *made;
  return std::nullopt;
}

}  // namespace

std::variant<VaultSyncEngine::CreatePlan, VaultSyncEngine::Error> VaultSyncEngine::planCreate(
    const std::optional<QString>& ownCode) const {
  if (ownCode && !VaultSyncPassword::meetsLength(*ownCode)) return Failure{Failure::Kind::weakCode, {}};
  const auto located = folder();
  if (const auto* error = std::get_if<Error>(&located)) return *error;
  const VaultSyncFolder& at = std::get<VaultSyncFolder>(located);
  // A manifest, readable or not, or any record means another machine's folder: never over it.
  if (at.isSetUp()) return Failure{Failure::Kind::alreadyExists, {}};
  const auto hash = ownAccountHash();
  if (const auto* error = std::get_if<Error>(&hash)) return *error;
  CreatePlan plan{at, {}, QByteArray(32, Qt::Uninitialized), std::get<QString>(hash)};
  if (ownCode) {
    plan.code = *ownCode;
  } else {
    const auto made = VaultSyncEnvelope::newRecoveryCode();
    if (const auto* failure = std::get_if<VaultSyncEnvelope::Failure>(&made)) return *failure;
    plan.code = std::get<QString>(made);
  }
  if (RAND_bytes(reinterpret_cast<unsigned char*>(plan.salt.data()), int(plan.salt.size())) != 1)
    return VaultSyncEnvelope::Failure::randomFailed;
  return plan;
}

std::variant<QString, VaultSyncEngine::Error> VaultSyncEngine::finishCreate(const CreatePlan& plan,
                                                                          const VaultSyncEnvelope::Keys& keys) {
  // Another machine may have created the folder while the key was derived.
  if (plan.folder.isSetUp()) return Failure{Failure::Kind::alreadyExists, {}};
  if (auto failure = plan.folder.ensure()) return *failure;
  const auto check = VaultSyncEnvelope::makeCheck(keys);
  if (!check) return VaultSyncEnvelope::Failure::cannotOpen;
  VaultSyncEnvelope::Manifest manifest;
  manifest.rounds = createdRounds;
  manifest.salt = QString::fromLatin1(plan.salt.toBase64());
  manifest.accountHash = plan.accountHash;
  manifest.check = *check;
  if (auto failure = plan.folder.writeManifest(manifest)) return *failure;
  switchedOn(plan.code, manifest, false);
  return plan.code;
}

std::variant<VaultSyncEngine::JoinPlan, VaultSyncEngine::Error> VaultSyncEngine::planJoin() const {
  const auto located = folder();
  if (const auto* error = std::get_if<Error>(&located)) return *error;
  const VaultSyncFolder& at = std::get<VaultSyncFolder>(located);
  const auto hash = ownAccountHash();
  if (const auto* error = std::get_if<Error>(&hash)) return *error;
  const auto manifest = at.readManifest();
  if (!manifest) return Failure{Failure::Kind::failed, QStringLiteral("sem manifesto")};
  if (auto failure = readerRules(*manifest, std::get<QString>(hash))) return *failure;
  // The manifest is not authenticated: a planted one with few rounds or no check would let a
  // quick guess open every record this machine seals afterwards.
  if (!manifest->check || manifest->rounds < joinMinRounds || manifest->rounds > joinMaxRounds)
    return VaultSyncEnvelope::Failure::unreadable;
  return JoinPlan{*manifest, *EnvVaultCrypto::strictBase64(manifest->salt.toUtf8())};
}

std::optional<VaultSyncEngine::Error> VaultSyncEngine::finishJoin(const QString& code, const JoinPlan& plan,
                                                                  const VaultSyncEnvelope::Keys& keys) {
  if (!VaultSyncEnvelope::checkPasses(plan.manifest, keys)) return Failure{Failure::Kind::wrongCode, {}};
  switchedOn(code, plan.manifest, true);
  return std::nullopt;
}

std::variant<QString, VaultSyncEngine::Error> VaultSyncEngine::enableCreatingNewFolder(
    const std::optional<QString>& ownCode) {
  const auto planned = planCreate(ownCode);
  if (const auto* error = std::get_if<Error>(&planned)) return *error;
  const CreatePlan& plan = std::get<CreatePlan>(planned);
  const auto keys = keysNow(plan.code, plan.salt, createdRounds);
  if (!keys) return VaultSyncEnvelope::Failure::cannotOpen;
  return finishCreate(plan, *keys);
}

std::optional<VaultSyncEngine::Error> VaultSyncEngine::enableJoiningExistingFolder(const QString& code) {
  if (code.isEmpty()) return VaultSyncEnvelope::Failure::emptyPassphrase;
  const auto planned = planJoin();
  if (const auto* error = std::get_if<Error>(&planned)) return *error;
  const JoinPlan& plan = std::get<JoinPlan>(planned);
  const auto keys = keysNow(code, plan.salt, plan.manifest.rounds);
  if (!keys) return VaultSyncEnvelope::Failure::cannotOpen;
  return finishJoin(code, plan, *keys);
}

void VaultSyncEngine::enableCreatingNewFolder(const std::optional<QString>& ownCode, CreateDone done) {
  const auto planned = planCreate(ownCode);
  if (const auto* error = std::get_if<Error>(&planned)) {
    done(*error);
    return;
  }
  const CreatePlan plan = std::get<CreatePlan>(planned);
  QPointer<VaultSyncEngine> self(this);
  seams_.derive(VaultSyncEnvelope::secretOf(plan.code), plan.salt, createdRounds,
                [self, plan, done](std::optional<QByteArray> derived) {
                  if (!self) return;
                  const auto keys = derived ? VaultSyncEnvelope::expand(*derived) : std::nullopt;
                  if (!keys) return done(Error{VaultSyncEnvelope::Failure::cannotOpen});
                  done(self->finishCreate(plan, *keys));
                });
}

void VaultSyncEngine::enableJoiningExistingFolder(const QString& code, JoinDone done) {
  if (code.isEmpty()) return done(Error{VaultSyncEnvelope::Failure::emptyPassphrase});
  const auto planned = planJoin();
  if (const auto* error = std::get_if<Error>(&planned)) return done(*error);
  const JoinPlan plan = std::get<JoinPlan>(planned);
  QPointer<VaultSyncEngine> self(this);
  seams_.derive(VaultSyncEnvelope::secretOf(code), plan.salt, plan.manifest.rounds,
                [self, code, plan, done](std::optional<QByteArray> derived) {
                  if (!self) return;
                  const auto keys = derived ? VaultSyncEnvelope::expand(*derived) : std::nullopt;
                  if (!keys) return done(Error{VaultSyncEnvelope::Failure::cannotOpen});
                  done(self->finishJoin(code, plan, *keys));
                });
}
