// One sync pass: the checks and reads, the key derivation on a worker thread, then the plan and
// its writes on the main thread.
#include <QFileInfo>
#include <QPointer>

#include "kit/background_call.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_store.h"
#include "vault/sync/vault_sync_code.h"
#include "vault/sync/vault_sync_engine.h"
#include "vault/synced_name_hold.h"
#include "vault/vault_text.h"

namespace {

using EnvelopeKeys = VaultSyncEnvelope::Keys;

bool sameTables(const QMap<QString, QDateTime>& a, const QMap<QString, QDateTime>& b) {
  if (a.size() != b.size()) return false;
  for (auto it = a.begin(); it != a.end(); ++it) {
    const auto found = b.find(it.key());
    if (found == b.end() || found->toSecsSinceEpoch() != it->toSecsSinceEpoch()) return false;
  }
  return true;
}

}  // namespace

void VaultSyncEngine::syncNow() {
  if (!book_.enabled || status_.kind == Status::Kind::syncing) return;
  setStatus(Status::syncing());
  auto started = beginPass();
  if (const auto* error = std::get_if<Error>(&started)) {
    finishPass(*error);
    return;
  }
  const PassStart start = std::get<PassStart>(std::move(started));
  // The folder is outside input and may sit on a slow or hostile file system: it is read off the
  // main thread, so the app keeps answering while a read takes its time.
  QPointer<VaultSyncEngine> self(this);
  const VaultSyncFolder folder = start.folder;
  offTheMainThread<ManifestRead>([folder] { return readPassManifest(folder); },
                                 [self, start](ManifestRead read) {
                                   if (self) self->manifestRead(start, read);
                                 });
}

template <typename Result>
void VaultSyncEngine::offTheMainThread(std::function<Result()> work, std::function<void(Result)> done) {
  if (seams_.readOnTheCallingThread) {
    done(work());
    return;
  }
  BackgroundCall::run<Result>(this, std::move(work), std::move(done));
}

VaultSyncEngine::ManifestRead VaultSyncEngine::readPassManifest(const VaultSyncFolder& folder) {
  if (auto failure = folder.ensure()) return Error{*failure};
  const auto manifest = folder.readManifest();
  if (!manifest) return Error{Failure{Failure::Kind::failed, QStringLiteral("sem manifesto")}};
  return *manifest;
}

void VaultSyncEngine::manifestRead(const PassStart& start, const ManifestRead& read) {
  if (const auto* error = std::get_if<Error>(&read)) {
    finishPass(*error);
    return;
  }
  const VaultSyncEnvelope::Manifest& manifest = std::get<VaultSyncEnvelope::Manifest>(read);
  if (auto error = passManifestRules(manifest, start.accountHash)) {
    finishPass(*error);
    return;
  }
  QPointer<VaultSyncEngine> self(this);
  const QByteArray salt = *EnvVaultCrypto::strictBase64(manifest.salt.toUtf8());
  seams_.derive(start.secret, salt, manifest.rounds, [self, start, manifest](std::optional<QByteArray> derived) {
    if (!self) return;
    const auto expanded = derived ? VaultSyncEnvelope::expand(*derived) : std::nullopt;
    if (!expanded) {
      self->finishPass(EnvVaultPortable::Failure::cannotOpen);
      return;
    }
    if (!VaultSyncEnvelope::checkPasses(manifest, *expanded)) {
      self->finishPass(Failure{Failure::Kind::wrongCode, {}});
      return;
    }
    const PassKeys keys{manifest, *expanded};
    const VaultSyncFolder folder = start.folder;
    const VaultSyncEnvelope::Keys folderKeys = *expanded;
    self->offTheMainThread<SnapshotRead>(
        [folder, folderKeys]() -> SnapshotRead {
          auto taken = folder.snapshot(folderKeys);
          if (auto* failure = std::get_if<VaultSyncFolder::Failure>(&taken)) return Error{*failure};
          return std::get<VaultSyncFolder::Snapshot>(std::move(taken));
        },
        [self, start, keys](SnapshotRead read) {
          if (self) self->snapshotRead(start, keys, read);
        });
  });
}

void VaultSyncEngine::snapshotRead(const PassStart& start, const PassKeys& keys, const SnapshotRead& read) {
  if (const auto* error = std::get_if<Error>(&read)) {
    finishPass(*error);
    return;
  }
  finishPass(continuePass(start, keys.keys, std::get<VaultSyncFolder::Snapshot>(read)));
}

void VaultSyncEngine::deriveOffTheMainThread(const QString& secret, const QByteArray& salt, qint64 rounds,
                                             std::function<void(std::optional<QByteArray>)> done) {
  // 600,000 rounds take a noticeable fraction of a second: the window must not freeze for them.
  BackgroundCall::run<std::optional<QByteArray>>(
      QCoreApplication::instance(),
      [secret, salt, rounds]() -> std::optional<QByteArray> {
        const auto derived = EnvVaultPortable::derive(secret, salt, rounds);
        if (!std::holds_alternative<QByteArray>(derived)) return std::nullopt;
        return std::get<QByteArray>(derived);
      },
      std::move(done));
}

SyncedNameHold::Held VaultSyncEngine::holdsOf(const EnvVault& arriving) const {
  return SyncedNameHold::arriving(arriving, store_.vault(arriving.id), store_.held(arriving.id));
}

// The names held in `stored`, for the debug log: names only, never a value.
void VaultSyncEngine::tellHeld(const EnvVault& stored, const SyncedNameHold::Held& held) {
  const QStringList keys = SyncedNameHold::heldKeys(stored, held);
  if (keys.isEmpty()) return;
  DebugLog::event(QStringLiteral("vault_sync_held"),
                  {{QStringLiteral("id"), stored.id}, {QStringLiteral("names"), keys.join(u',')}});
}

void VaultSyncEngine::finishPass(const std::variant<QString, Error>& outcome) {
  applying_ = false;
  if (const auto* summary = std::get_if<QString>(&outcome)) {
    lastSyncedAt_ = now();
    lastSummary_ = *summary;
    saveBook();
    setStatus(Status::idle());
  } else {
    const Error& error = std::get<Error>(outcome);
    DebugLog::event(QStringLiteral("vault_sync_failed"), {{QStringLiteral("motivo"), describe(error)}});
    // Switched off meanwhile (disable, forget): the status stays off.
    setStatus(book_.enabled ? Status::failed(messageKey(error)) : Status::off());
  }
  Q_EMIT passEnded();
}

std::variant<VaultSyncEngine::PassStart, VaultSyncEngine::Error> VaultSyncEngine::beginPass() {
  if (!store_.state().isReady()) return Failure{Failure::Kind::storeLocked, {}};
  const auto code = VaultSyncCode::load(*seams_.keychain);
  if (!code) return Failure{Failure::Kind::wrongCode, {}};
  const auto located = folder();
  if (const auto* error = std::get_if<Error>(&located)) return *error;
  const auto hash = ownAccountHash();
  if (const auto* error = std::get_if<Error>(&hash)) return *error;
  const QString secret = VaultSyncEnvelope::secretOf(*code);
  if (secret.isEmpty()) return VaultSyncEnvelope::Failure::emptyPassphrase;
  return PassStart{std::get<VaultSyncFolder>(located), secret, std::get<QString>(hash)};
}

std::optional<VaultSyncEngine::Error> VaultSyncEngine::passManifestRules(const VaultSyncEnvelope::Manifest& manifest,
                                                                         const QString& hash) const {
  if (auto failure = readerRules(manifest, hash)) return failure;
  // The manifest is not authenticated: it must still be the one this machine created or joined
  // (a folder recreated elsewhere asks for a new join too).
  if (book_.salt.isEmpty() || manifest.salt != book_.salt || manifest.rounds != book_.rounds ||
      manifest.check.value_or(QString()) != book_.check)
    return Failure{Failure::Kind::wrongCode, {}};
  return std::nullopt;
}

std::variant<QString, VaultSyncEngine::Error> VaultSyncEngine::continuePass(const PassStart& start,
                                                                            const EnvelopeKeys& keys,
                                                                            const VaultSyncFolder::Snapshot& remote) {
  if (!book_.enabled) return Failure{Failure::Kind::failed, QStringLiteral("off")};
  if (!store_.state().isReady()) return Failure{Failure::Kind::storeLocked, {}};
  const VaultSyncFolder& at = start.folder;
  // Writing the plan's table over a table that did not open would drop the other machines'
  // deletions.
  if (remote.tombstonesDamaged) return Failure{Failure::Kind::failed, QStringLiteral("tombstones")};

  // A vault gone from the store without a recorded deletion (a store that loaded empty, an older
  // backup) leaves the baseline, so the folder's copy comes back.
  QMap<QString, QDateTime> baseline = book_.baseline;
  for (auto it = baseline.begin(); it != baseline.end();) {
    if (!store_.vault(it.key()) && !book_.tombstones.contains(VaultText::canonical(it.key()))) {
      DebugLog::event(QStringLiteral("vault_sync_restored"), {{QStringLiteral("id"), it.key()}});
      it = baseline.erase(it);
    } else {
      ++it;
    }
  }
  VaultSyncSnapshot local;
  for (const EnvVault& vault : store_.vaults()) local.entries.append({vault, book_.deviceId});
  local.tombstones = book_.tombstones;
  VaultSyncPlan::Plan plan =
      VaultSyncPlan::plan(local, {remote.entries, remote.tombstones}, baseline, now());

  // A damaged or half-carried record under a local vault's name is neither written over nor
  // removed, and its id keeps its old baseline time.
  QSet<QString> held;
  for (const EnvVault& vault : store_.vaults())
    if (remote.unreadable.contains(at.recordFile(VaultSyncEnvelope::token(vault.id, keys))))
      held.insert(VaultText::canonical(vault.id));
  const auto isHeld = [&](const QString& id) { return held.contains(VaultText::canonical(id)); };
  plan.remoteUploads.removeIf([&](const EnvVault& vault) { return isHeld(vault.id); });
  plan.remoteRemovals.removeIf(isHeld);
  for (const QString& id : held) {
    plan.baseline.remove(id);
    for (auto it = book_.baseline.begin(); it != book_.baseline.end(); ++it)
      if (VaultText::same(it.key(), id)) plan.baseline.insert(id, it.value());
  }

  applying_ = true;
  // What comes from the folder with a marked name is held back from cards until the user allows
  // it; each hold is reckoned against this machine's version before the pass.
  for (const VaultSyncPlan::Conflict& conflict : plan.conflicts) {
    EnvVault copy = conflict.loser;
    copy.name = localizedFormat(QStringLiteral("Vault Sync Conflict Name"),
                                {conflict.loser.name, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    copy.isGlobal = false;
    const SyncedNameHold::Held held = holdsOf(conflict.loser);
    tellHeld(store_.importVault(copy, held), held);
  }
  for (const EnvVault& vault : plan.localUpserts) {
    const SyncedNameHold::Held held = holdsOf(vault);
    store_.applySynced(vault, held);
    tellHeld(vault, held);
  }
  for (const QString& id : plan.localDeletes) store_.deleteVault(id);
  for (const EnvVault& vault : plan.remoteUploads) {
    const auto sealed = VaultSyncEnvelope::seal(vault, book_.deviceId, keys);
    if (const auto* failure = std::get_if<VaultSyncEnvelope::Failure>(&sealed)) return *failure;
    if (auto failure = at.write(std::get<QByteArray>(sealed), at.recordFile(VaultSyncEnvelope::token(vault.id, keys))))
      return *failure;
  }
  for (const QString& id : plan.remoteRemovals)
    if (auto failure = at.remove(at.recordFile(VaultSyncEnvelope::token(id, keys)))) return *failure;
  if (!sameTables(plan.tombstones, remote.tombstones)) {
    const auto sealed = VaultSyncEnvelope::sealTombstones(plan.tombstones, keys);
    if (const auto* failure = std::get_if<VaultSyncEnvelope::Failure>(&sealed)) return *failure;
    if (auto failure = at.write(std::get<QByteArray>(sealed), at.tombstoneFile())) return *failure;
  }
  for (const QString& path : remote.superseded) at.remove(path);
  book_.tombstones = plan.tombstones;
  book_.baseline = plan.baseline;
  applying_ = false;
  if (plan.movesAnything())
    return localizedFormat(QStringLiteral("Vault Sync Summary"),
                           {QString::number(plan.localUpserts.size() + plan.conflicts.size()),
                            QString::number(plan.remoteUploads.size())});
  return localizedFormat(QStringLiteral("Vault Sync Summary UpToDate"), {QString::number(store_.vaults().size())});
}
