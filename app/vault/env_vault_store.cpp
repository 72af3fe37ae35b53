#include "vault/env_vault_store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>

#include "groups/work_group_store.h"
#include "vault/env_redactor.h"
#include "vault/env_vault_payload.h"
#include "vault/vault_text.h"
#include "kit/atomic_file_writer.h"
#include "kit/bounded_file.h"
#include "kit/debug_log.h"
#include "kit/file_stamp.h"
#include "kit/paths.h"
#include "kit/store_lock.h"

namespace {

// The sealed file holds every vault's values: far below this however many secrets a user keeps.
constexpr qint64 kVaultFileLimit = 64 * 1024 * 1024;

std::optional<QString>& fileOverrideSlot() {
  static std::optional<QString> path;
  return path;
}

QDateTime now() { return QDateTime::currentDateTimeUtc(); }

QSet<QString> idsOf(const QList<EnvVault>& vaults) {
  QSet<QString> ids;
  for (const EnvVault& vault : vaults) ids.insert(VaultText::canonical(vault.id));
  return ids;
}

EnvVar* firstVar(EnvVault& vault, const std::function<bool(const EnvVar&)>& matches) {
  for (EnvVar& var : vault.vars)
    if (matches(var)) return &var;
  return nullptr;
}

EnvVar* varWithId(EnvVault& vault, const QUuid& varId) {
  return firstVar(vault, [&](const EnvVar& var) { return var.id == varId; });
}

EnvVar* varWithKey(EnvVault& vault, const QString& key) {
  return firstVar(vault, [&](const EnvVar& var) { return VaultText::same(var.key, key); });
}

EnvVar newVar(const QString& key, const QString& value) { return EnvVar{QUuid::createUuid(), key, value, true}; }

}  // namespace

EnvVaultStore::EnvVaultStore(QObject* parent) : QObject(parent), path_(file()) {
  load();
  watchFile();
}

void EnvVaultStore::watchFile() {
  // The folder is watched, not the file: every atomic rewrite replaces the file's inode.
  auto* watcher = new QFileSystemWatcher(this);
  watcher->addPath(QFileInfo(path_).absolutePath());
  connect(watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
    if (FileStamp::of(path_) != stamp_) load();
  });
}

void EnvVaultStore::setFileOverride(const std::optional<QString>& path) { fileOverrideSlot() = path; }

QString EnvVaultStore::file() {
  if (fileOverrideSlot()) return *fileOverrideSlot();
  Paths::ensureStateDirectory();  // a failure shows in the read or write that follows
  return Paths::stateFile(QStringLiteral("vaults.enc.json"));
}

std::optional<EnvVault> EnvVaultStore::vault(const QString& id) const {
  for (const EnvVault& candidate : vaults_)
    if (VaultText::same(candidate.id, id)) return candidate;
  return std::nullopt;
}

QList<EnvVault> EnvVaultStore::vaults(const QStringList& ids) const {
  QList<EnvVault> found;
  for (const QString& id : ids)
    if (const auto match = vault(id)) found.append(*match);
  return found;
}

QList<EnvVault> EnvVaultStore::globalVaults() const {
  QList<EnvVault> global;
  for (const EnvVault& candidate : vaults_)
    if (candidate.isGlobal) global.append(candidate);
  return global;
}

SyncedNameHold::Held EnvVaultStore::held(const QString& id) const { return held_.value(VaultText::canonical(id)); }

QStringList EnvVaultStore::heldKeys(const QString& id) const {
  const std::optional<EnvVault> found = vault(id);
  return found ? SyncedNameHold::heldKeys(*found, held(id)) : QStringList();
}

QList<EnvVault> EnvVaultStore::forCards(const QList<EnvVault>& vaults) const {
  QList<EnvVault> released;
  released.reserve(vaults.size());
  for (const EnvVault& candidate : vaults) released.append(SyncedNameHold::released(candidate, held(candidate.id)));
  return released;
}

SyncedNameHold::HeldByVault EnvVaultStore::currentHolds() const {
  SyncedNameHold::HeldByVault kept;
  for (const EnvVault& stored : vaults_) {
    const SyncedNameHold::Held ids = SyncedNameHold::within(stored, held(stored.id));
    if (!ids.isEmpty()) kept.insert(VaultText::canonical(stored.id), ids);
  }
  return kept;
}

void EnvVaultStore::allowHeld(const QString& id) {
  change([&] { return held_.remove(VaultText::canonical(id)) > 0; });
  DebugLog::event(QStringLiteral("vault_held_allowed"), {{QStringLiteral("id"), id}});
}

void EnvVaultStore::setState(const State& state) {
  if (state == state_) return;
  state_ = state;
  Q_EMIT stateChanged();
}

void EnvVaultStore::lock(const EnvVaultCrypto::Failure& failure, bool withEvent) {
  if (withEvent)
    DebugLog::event(QStringLiteral("vault_locked"),
                    {{QStringLiteral("motivo"), failure.textForm()},
                     {QStringLiteral("status"), failure.carriesStatus() ? QString::number(failure.status) : QStringLiteral("-")}});
  setState(State::locked(failure));
}

void EnvVaultStore::publishSecrets() const {
  QStringList values;
  for (const EnvVault& stored : vaults_)
    for (const EnvVar& var : stored.vars) values.append(var.value);
  EnvRedactor::updateSecrets(values);
}

void EnvVaultStore::load() {
  using Failure = EnvVaultCrypto::Failure;
  const QString& path = path_;
  // Taken before the read: a write that lands during it makes the next check reload again.
  stamp_ = FileStamp::of(path);
  const BoundedFile::StoreRead stored = BoundedFile::readStore(path, kVaultFileLimit);
  if (stored.state == BoundedFile::StoreRead::State::absent) {
    setState(State::ready());
    return;
  }
  // A FIFO, link or oversized file is never read: the vault stays locked and the path untouched.
  if (stored.state == BoundedFile::StoreRead::State::unreadable) {
    lock(Failure::unreadableEnvelope(), false);
    return;
  }
  const QByteArray& bytes = stored.bytes;
  const EnvVaultCrypto::Opened opened = EnvVaultCrypto::openFile(bytes);
  if (opened.failure) {
    lock(*opened.failure, !opened.keyMissing);
    return;
  }
  const auto decoded = EnvVaultPayload::decodeContents(opened.plaintext, now());
  if (!decoded) {
    lock(Failure::unreadableEnvelope(), false);
    return;
  }
  const bool same = decoded->vaults == vaults_ && decoded->held == held_;
  vaults_ = decoded->vaults;
  held_ = decoded->held;
  setState(State::ready());
  publishSecrets();
  if (!same) Q_EMIT changed();
}

void EnvVaultStore::checkKeychain() {
  if (!state_.isReady()) return;
  const EnvVaultCrypto::KeyRead read = EnvVaultCrypto::loadKey();
  if (read.failure) lock(*read.failure, true);
}

void EnvVaultStore::save() {
  const StoreLock guard(path_);
  writeSealed();
}

void EnvVaultStore::change(const std::function<bool()>& apply) {
  const QString& path = path_;
  const StoreLock guard(path);
  // Another writer (the tool, a second instance) replaced the file since this store last read or
  // wrote it: the change applies to that newer state, so neither writer's change is lost.
  if (FileStamp::of(path) != stamp_) load();
  if (!apply()) return;
  Q_EMIT changed();
  writeSealed();
}

void EnvVaultStore::writeSealed() {
  if (!state_.isReady()) {
    DebugLog::event(QStringLiteral("vault_save_refused"));
    return;
  }
  held_ = currentHolds();
  const EnvVaultCrypto::Sealed sealed = EnvVaultCrypto::sealFile(EnvVaultPayload::encode(vaults_, held_));
  if (sealed.failure) {
    lock(*sealed.failure, true);
    return;
  }
  const QString& path = path_;
  publishSecrets();
  // The mode is set before the first byte: the sealed file is never readable by others, even briefly.
  AtomicFileWriter::Options options;
  options.mode = 0600;
  options.createFolder = false;
  if (!AtomicFileWriter::write(path, sealed.file, options)) {
    lock(EnvVaultCrypto::Failure::unreadableEnvelope(), false);
    return;
  }
  stamp_ = FileStamp::of(path);
  if (onChange) onChange();
}

EnvVault EnvVaultStore::create(const QString& name, VaultKind kind) {
  EnvVault made;
  change([&] {
    made = newVault(name, kind);
    vaults_.append(made);
    return true;
  });
  return made;
}

EnvVault EnvVaultStore::newVault(const QString& name, VaultKind kind) const {
  QSet<QString> colours;
  for (const EnvVault& stored : vaults_)
    if (stored.colorHex) colours.insert(*stored.colorHex);
  EnvVault made;
  made.id = WorkGroupStore::slug(name, idsOf(vaults_));
  made.name = name;
  made.colorHex = WorkGroupStore::nextColor(colours);
  made.kind = kind;
  made.createdAt = made.updatedAt = now();
  return made;
}

void EnvVaultStore::deleteVault(const QString& id) {
  change([&] {
    vaults_.removeIf([&](const EnvVault& stored) { return VaultText::same(stored.id, id); });
    held_.remove(VaultText::canonical(id));
    return true;
  });
  DebugLog::event(QStringLiteral("vault_deleted"), {{QStringLiteral("id"), id}});
  Q_EMIT vaultDeleted(id);
}

EnvVault EnvVaultStore::importVault(const EnvVault& incoming, const SyncedNameHold::Held& held) {
  EnvVault stored;
  change([&] {
    stored = incoming;
    if (vault(incoming.id)) {
      stored.id = WorkGroupStore::slug(incoming.name, idsOf(vaults_));
      stored.isGlobal = false;
      stored.updatedAt = now();
    }
    vaults_.append(stored);
    setHolds(stored.id, held);
    return true;
  });
  DebugLog::event(QStringLiteral("vault_imported"),
                  {{QStringLiteral("id"), stored.id}, {QStringLiteral("chaves"), QString::number(stored.vars.size())}});
  return stored;
}

void EnvVaultStore::applySynced(const EnvVault& incoming, const SyncedNameHold::Held& held) {
  change([&] {
    const auto found = std::find_if(vaults_.begin(), vaults_.end(),
                                    [&](const EnvVault& stored) { return VaultText::same(stored.id, incoming.id); });
    if (found != vaults_.end()) *found = incoming;
    else vaults_.append(incoming);
    setHolds(incoming.id, held);
    return true;
  });
}

void EnvVaultStore::setHolds(const QString& id, const SyncedNameHold::Held& held) {
  if (held.isEmpty()) held_.remove(VaultText::canonical(id));
  else held_.insert(VaultText::canonical(id), held);
}

void EnvVaultStore::mutate(const QString& id, const std::function<void(EnvVault&)>& edit) {
  change([&] {
    const auto found = std::find_if(vaults_.begin(), vaults_.end(),
                                    [&](const EnvVault& stored) { return VaultText::same(stored.id, id); });
    if (found == vaults_.end()) return false;
    const EnvVault before = *found;
    edit(*found);
    found->updatedAt = now();
    unholdWritten(before, *found);
    return true;
  });
}

// A variable whose value an edit wrote is the user's own: it is no longer held.
void EnvVaultStore::unholdWritten(const EnvVault& before, const EnvVault& after) {
  const auto holds = held_.find(VaultText::canonical(after.id));
  if (holds == held_.end()) return;
  QHash<QUuid, QString> valuesBefore;
  for (const EnvVar& var : before.vars) valuesBefore.insert(var.id, var.value);
  for (const EnvVar& var : after.vars)
    if (holds->contains(var.id) && valuesBefore.value(var.id) != var.value) holds->remove(var.id);
  if (holds->isEmpty()) held_.erase(holds);
}

void EnvVaultStore::setGlobal(bool flag, const QString& id) {
  mutate(id, [&](EnvVault& target) { target.isGlobal = flag; });
}

void EnvVaultStore::setColor(const std::optional<QString>& hex, const QString& id) {
  mutate(id, [&](EnvVault& target) { target.colorHex = hex; });
}

void EnvVaultStore::rename(const QString& id, const QString& name) {
  mutate(id, [&](EnvVault& target) { target.name = name; });
}

void EnvVaultStore::setValue(const QString& value, const QUuid& varId, const QString& id) {
  mutate(id, [&](EnvVault& target) {
    if (EnvVar* var = varWithId(target, varId)) var->value = value;
  });
}

void EnvVaultStore::setEnabled(bool flag, const QUuid& varId, const QString& id) {
  mutate(id, [&](EnvVault& target) {
    if (EnvVar* var = varWithId(target, varId)) var->isEnabled = flag;
  });
}

void EnvVaultStore::removeVar(const QUuid& varId, const QString& id) {
  mutate(id, [&](EnvVault& target) { target.vars.removeIf([&](const EnvVar& var) { return var.id == varId; }); });
}

void EnvVaultStore::rename(const QUuid& varId, const QString& key, const QString& id) {
  mutate(id, [&](EnvVault& target) {
    if (EnvVar* var = varWithId(target, varId)) var->key = key;
  });
}

void EnvVaultStore::merge(const EnvPairList& pairs, const QString& id, bool replaceExisting) {
  mutate(id, [&](EnvVault& target) {
    for (const auto& [key, value] : pairs) {
      EnvVar* held = varWithKey(target, key);
      if (!held) target.vars.append(newVar(key, value));
      else if (replaceExisting) held->value = value;
    }
  });
}

void EnvVaultStore::upsert(const QString& key, const QString& value, const QString& id) {
  mutate(id, [&](EnvVault& target) {
    if (EnvVar* held = varWithKey(target, key)) held->value = value;
    else target.vars.append(newVar(key, value));
  });
}

void EnvVaultStore::setVaults(const QList<EnvVault>& vaults) {
  if (vaults == vaults_) return;
  vaults_ = vaults;
  Q_EMIT changed();
}
