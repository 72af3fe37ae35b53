#include "vault/sync/vault_sync_engine.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "kit/clocks/boot_time_expiry_timer.h"
#include "kit/debug_log.h"
#include "platform/keychain/keychain.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_store.h"
#include "vault/sync/vault_sync_code.h"
#include "vault/vault_text.h"

namespace {

std::optional<QString>& folderOverride() {
  static std::optional<QString> path;
  return path;
}


// No account token exists here: every machine of this system shares the one stand-in, so the
// account check never fails between them and the seam stays for a real identity.
std::optional<QByteArray> folderIdentity() { return QByteArrayLiteral("folder"); }

QString envelopeCase(VaultSyncEnvelope::Failure failure) {
  switch (failure) {
    case VaultSyncEnvelope::Failure::cannotOpen: return QStringLiteral("cannotOpen");
    case VaultSyncEnvelope::Failure::unreadable: return QStringLiteral("unreadable");
    case VaultSyncEnvelope::Failure::emptyPassphrase: return QStringLiteral("emptyPassphrase");
    case VaultSyncEnvelope::Failure::accountMismatch: return QStringLiteral("accountMismatch");
    case VaultSyncEnvelope::Failure::wrongCode: return QStringLiteral("wrongCode");
    case VaultSyncEnvelope::Failure::randomFailed: return QStringLiteral("randomFailed");
  }
  return QStringLiteral("?");
}

}  // namespace

QString VaultSyncEngine::Status::symbol() const {
  switch (kind) {
    case Kind::off: return QStringLiteral("icloud.slash");
    case Kind::idle: return QStringLiteral("icloud.and.arrow.up");
    case Kind::syncing: return QStringLiteral("arrow.triangle.2.circlepath.icloud");
    case Kind::failed: return QStringLiteral("exclamationmark.icloud");
  }
  return QStringLiteral("icloud.slash");
}

QString VaultSyncEngine::messageKey(const Error& error) {
  if (const auto* own = std::get_if<VaultSyncEngine::Failure>(&error)) {
    switch (own->kind) {
      case VaultSyncEngine::Failure::Kind::denied: return QStringLiteral("Vault Sync Error Denied");
      case VaultSyncEngine::Failure::Kind::failed: return QStringLiteral("Vault Sync Error Generic");
      case VaultSyncEngine::Failure::Kind::noICloud: return QStringLiteral("Vault Sync Error NoICloud");
      case VaultSyncEngine::Failure::Kind::storeLocked: return QStringLiteral("Vault Sync Error Locked");
      case VaultSyncEngine::Failure::Kind::accountMismatch: return QStringLiteral("Vault Sync Error Account");
      case VaultSyncEngine::Failure::Kind::wrongCode: return QStringLiteral("Vault Sync Error WrongCode");
      case VaultSyncEngine::Failure::Kind::weakCode: return QStringLiteral("Vault Sync Error WeakCode");
      case VaultSyncEngine::Failure::Kind::alreadyExists: return QStringLiteral("Vault Sync Error Already Exists");
    }
  }
  if (const auto* folder = std::get_if<VaultSyncFolder::Failure>(&error)) {
    switch (folder->kind) {
      case VaultSyncFolder::Failure::Kind::denied: return QStringLiteral("Vault Sync Error Denied");
      case VaultSyncFolder::Failure::Kind::ioFailed: return QStringLiteral("Vault Sync Error Generic");
      case VaultSyncFolder::Failure::Kind::noICloud: return QStringLiteral("Vault Sync Error NoICloud");
    }
  }
  return QStringLiteral("Vault Sync Error Generic");
}

QString VaultSyncEngine::describe(const Error& error) {
  if (const auto* own = std::get_if<VaultSyncEngine::Failure>(&error))
    return QStringLiteral("engine:%1:%2").arg(int(own->kind)).arg(own->text);
  if (const auto* folder = std::get_if<VaultSyncFolder::Failure>(&error))
    return QStringLiteral("folder:%1:%2").arg(int(folder->kind)).arg(folder->text);
  if (const auto* envelope = std::get_if<VaultSyncEnvelope::Failure>(&error))
    return QStringLiteral("envelope:") + envelopeCase(*envelope);
  return QStringLiteral("derivation:cannotOpen");
}

namespace {
VaultSyncEngine*& sharedEngine() {
  static VaultSyncEngine* engine = nullptr;
  return engine;
}
}  // namespace

VaultSyncEngine& VaultSyncEngine::makeShared(EnvVaultStore& store) {
  if (!sharedEngine()) sharedEngine() = new VaultSyncEngine(store);  // lives as long as the process
  return *sharedEngine();
}

VaultSyncEngine* VaultSyncEngine::sharedIfMade() { return sharedEngine(); }

VaultSyncEngine::VaultSyncEngine(EnvVaultStore& store) : VaultSyncEngine(store, Seams{}) {}

VaultSyncEngine::VaultSyncEngine(EnvVaultStore& store, Seams seams, QObject* parent)
    : QObject(parent), store_(store), seams_(std::move(seams)) {
  if (!seams_.now) seams_.now = [] { return QDateTime::currentDateTimeUtc(); };
  if (!seams_.makeTimer) seams_.makeTimer = [] { return std::make_unique<BootTimeExpiryTimer>(); };
  if (!seams_.accountIdentity) seams_.accountIdentity = folderIdentity;
  if (!seams_.keychain) seams_.keychain = &Keychain::shared();
  if (seams_.bookFile.isEmpty()) seams_.bookFile = VaultSyncBook::file();
  if (!seams_.derive) seams_.derive = deriveOffTheMainThread;
  debounce_ = seams_.makeTimer();
  periodic_ = seams_.makeTimer();
  book_ = VaultSyncBook::load(seams_.bookFile);
  lastSyncedAt_ = book_.lastSyncedAt;
  status_ = book_.enabled ? Status::idle() : Status::off();
  QPointer<VaultSyncEngine> self(this);
  store_.onChange = [self] {
    if (self) self->vaultsChanged();
  };
  connect(&store_, &EnvVaultStore::vaultDeleted, this, &VaultSyncEngine::vaultDeleted);
  if (book_.enabled) startPeriodic();
}

VaultSyncEngine::~VaultSyncEngine() = default;

void VaultSyncEngine::setFolderOverride(const std::optional<QString>& path) { folderOverride() = path; }

QDateTime VaultSyncEngine::now() const { return seams_.now(); }

void VaultSyncEngine::setStatus(const Status& status) {
  if (status_ == status) return;
  status_ = status;
  Q_EMIT statusChanged();
}

void VaultSyncEngine::saveBook() {
  book_.lastSyncedAt = lastSyncedAt_;
  book_.save(seams_.bookFile);
}

std::variant<VaultSyncFolder, VaultSyncEngine::Error> VaultSyncEngine::folder() const {
  const std::optional<QString> base = folderOverride() ? folderOverride() : VaultSyncFolder::configuredFolder();
  if (!base || !QFileInfo(*base).isDir()) return VaultSyncFolder::Failure{VaultSyncFolder::Failure::Kind::noICloud, {}};
  return VaultSyncFolder(QDir(*base).filePath(QStringLiteral("ambrel")));
}

std::variant<QString, VaultSyncEngine::Error> VaultSyncEngine::ownAccountHash() const {
  const auto hash = VaultSyncEnvelope::accountHash(seams_.accountIdentity());
  if (!hash) return VaultSyncEngine::Failure{VaultSyncEngine::Failure::Kind::noICloud, {}};
  return *hash;
}

// The checks a manifest passes before any derivation: version, kdf, salt, account.
std::optional<VaultSyncEngine::Error> VaultSyncEngine::readerRules(const VaultSyncEnvelope::Manifest& manifest,
                                                                   const QString& hash) const {
  if (manifest.v > 1 || manifest.kdf != QLatin1String(VaultSyncEnvelope::kdfName.data()) ||
      !EnvVaultCrypto::strictBase64(manifest.salt.toUtf8()))
    return VaultSyncEnvelope::Failure::unreadable;
  if (manifest.accountHash != hash) return VaultSyncEngine::Failure{VaultSyncEngine::Failure::Kind::accountMismatch, {}};
  return std::nullopt;
}

bool VaultSyncEngine::remoteAlreadySetUp() const {
  const auto located = folder();
  const auto* at = std::get_if<VaultSyncFolder>(&located);
  return at && at->isSetUp();
}

std::optional<QString> VaultSyncEngine::storedCode() const { return VaultSyncCode::load(*seams_.keychain); }

void VaultSyncEngine::switchedOn(const QString& code, const VaultSyncEnvelope::Manifest& manifest, bool join) {
  VaultSyncCode::save(*seams_.keychain, code);
  book_.enabled = true;
  if (book_.deviceId.isEmpty()) book_.deviceId = VaultSyncBook::newDeviceId();
  if (join) book_.baseline.clear();
  book_.salt = manifest.salt;
  book_.rounds = manifest.rounds;
  book_.check = manifest.check.value_or(QString());
  saveBook();
  setStatus(Status::idle());
  startPeriodic();
  DebugLog::event(join ? QStringLiteral("vault_sync_joined") : QStringLiteral("vault_sync_created"));
  syncNow();
}

void VaultSyncEngine::disable() {
  book_.enabled = false;
  saveBook();
  stopPeriodic();
  setStatus(Status::off());
  lastSummary_.reset();
  DebugLog::event(QStringLiteral("vault_sync_disabled"));
}

std::optional<VaultSyncEngine::Error> VaultSyncEngine::forgetEverythingAndDeleteCloudCopy() {
  stopPeriodic();
  const auto located = folder();
  if (const auto* at = std::get_if<VaultSyncFolder>(&located))
    if (auto failure = at->removeAll(keysForForgetting())) return *failure;
  VaultSyncCode::remove(*seams_.keychain);
  book_ = VaultSyncBook{};
  lastSyncedAt_.reset();
  saveBook();
  lastSummary_.reset();
  setStatus(Status::off());
  DebugLog::event(QStringLiteral("vault_sync_forgotten"));
  return std::nullopt;
}

std::optional<VaultSyncEnvelope::Keys> VaultSyncEngine::keysForForgetting() const {
  const auto code = VaultSyncCode::load(*seams_.keychain);
  const auto salt = EnvVaultCrypto::strictBase64(book_.salt.toUtf8());
  if (!code || !salt || book_.salt.isEmpty() || book_.rounds < 1 || book_.rounds > joinMaxRounds) return std::nullopt;
  auto keys = VaultSyncEnvelope::keys(VaultSyncEnvelope::secretOf(*code), *salt, book_.rounds);
  if (auto* made = std::get_if<VaultSyncEnvelope::Keys>(&keys)) return *made;
  return std::nullopt;
}

void VaultSyncEngine::vaultsChanged() {
  if (!book_.enabled || applying_) return;
  QPointer<VaultSyncEngine> self(this);
  debounce_->start(debounceDelay, [self] {
    if (self) self->syncNow();
  });
}

// Deletions are recorded as they happen, not inferred from a vault missing at the next pass: a
// store that loads empty must not delete every vault on every machine.
void VaultSyncEngine::vaultDeleted(const QString& id) {
  if (applying_) return;
  const QString canonical = VaultText::canonical(id);
  bool known = false;
  for (auto it = book_.baseline.begin(); it != book_.baseline.end(); ++it)
    known = known || VaultText::same(it.key(), canonical);
  if (!known || book_.tombstones.contains(canonical)) return;
  book_.tombstones.insert(canonical, now());
  saveBook();
  DebugLog::event(QStringLiteral("vault_sync_tombstone"), {{QStringLiteral("id"), id}});
}

void VaultSyncEngine::startPeriodic() {
  QPointer<VaultSyncEngine> self(this);
  periodic_->start(period, [self] {
    if (!self) return;
    self->startPeriodic();
    self->syncNow();
  });
}

void VaultSyncEngine::stopPeriodic() {
  periodic_->cancel();
  debounce_->cancel();
}
