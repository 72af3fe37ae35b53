#include "vault/sync/vault_sync_folder.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>

#include "kit/debug_log.h"
#include "kit/settings_values.h"
#include "vault/vault_text.h"

namespace {

using Where = VaultSyncDirectory::Where;

VaultSyncFolder::Failure outsideSyncFolder() {
  return {VaultSyncFolder::Failure::Kind::ioFailed, QStringLiteral("not a file of the sync folder")};
}

// Ours: a temporary file the atomic writer leaves when it is stopped between create and rename.
bool isOurTemporary(const QString& name, const QString& of) {
  return name.startsWith(QLatin1Char('.') + of + QStringLiteral(".tmp-"));
}

bool isSyncRecordName(const QString& name) {
  return !name.startsWith(QLatin1Char('.')) && QFileInfo(name).suffix() == VaultSyncFolder::extension;
}

// A record name this system writes: the token (64 lowercase hex digits) and the extension.
bool isSyncTokenName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}\\.") + VaultSyncFolder::extension +
                                          QLatin1Char('$'));
  return pattern.match(name).hasMatch();
}

}  // namespace

std::optional<QString> VaultSyncFolder::configuredFolder() {
  const QSettings settings;
  const QString path = SettingsValues::readString(settings, folderSetting);
  if (path.isEmpty() || !QFileInfo(path).isDir()) return std::nullopt;
  return path;
}

void VaultSyncFolder::setConfiguredFolder(const QString& path) {
  QSettings settings;
  settings.setValue(folderSetting, path);
}

QString VaultSyncFolder::manifestFile() const { return root_ + QStringLiteral("/manifest.json"); }
QString VaultSyncFolder::tombstoneFile() const { return root_ + QStringLiteral("/tombstones.") + extension; }
QString VaultSyncFolder::vaultsFolder() const { return root_ + QStringLiteral("/vaults"); }
QString VaultSyncFolder::recordFile(const QString& token) const {
  return vaultsFolder() + QLatin1Char('/') + token + QLatin1Char('.') + extension;
}

std::optional<VaultSyncFolder::Place> VaultSyncFolder::placeOf(const QString& path) const {
  const auto leafIn = [&](const QString& folder) -> std::optional<QString> {
    if (!path.startsWith(folder + QLatin1Char('/'))) return std::nullopt;
    const QString name = path.mid(folder.size() + 1);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QStringLiteral(".") || name == QStringLiteral(".."))
      return std::nullopt;
    return name;
  };
  if (const auto name = leafIn(vaultsFolder())) return Place{Where::vaults, *name, kRecordLimit};
  if (path == manifestFile()) return Place{Where::root, QStringLiteral("manifest.json"), kManifestLimit};
  if (path == tombstoneFile()) return Place{Where::root, QFileInfo(path).fileName(), kTombstoneLimit};
  if (const auto name = leafIn(root_)) return Place{Where::root, *name, kManifestLimit};
  return std::nullopt;
}

VaultSyncFolder::Result<VaultSyncDirectory> VaultSyncFolder::directory(bool create) const {
  auto opened = VaultSyncDirectory::open(root_, create);
  if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
  return std::get<VaultSyncDirectory>(std::move(opened));
}

std::optional<VaultSyncFolder::Failure> VaultSyncFolder::ensure() const {
  const auto opened = directory(true);
  if (const auto* failure = std::get_if<Failure>(&opened)) return *failure;
  return std::nullopt;
}

VaultSyncFolder::Result<QByteArray> VaultSyncFolder::read(const QString& path) const {
  const auto place = placeOf(path);
  if (!place) return outsideSyncFolder();
  const auto opened = directory(false);
  if (const auto* failure = std::get_if<Failure>(&opened)) return *failure;
  VaultSyncDirectory::Read read = std::get<VaultSyncDirectory>(opened).read(place->where, place->name, place->cap);
  switch (read.state) {
    case VaultSyncDirectory::Read::State::read: return std::move(read.bytes);
    case VaultSyncDirectory::Read::State::refused: return read.failure;
    case VaultSyncDirectory::Read::State::absent: break;
  }
  return VaultSyncDirectory::failureOf(ENOENT);
}

std::optional<VaultSyncFolder::Failure> VaultSyncFolder::write(const QByteArray& bytes, const QString& path) const {
  const auto place = placeOf(path);
  if (!place) return outsideSyncFolder();
  const auto opened = directory(false);
  if (const auto* failure = std::get_if<Failure>(&opened)) return *failure;
  return std::get<VaultSyncDirectory>(opened).write(place->where, place->name, bytes);
}

std::optional<VaultSyncFolder::Failure> VaultSyncFolder::remove(const QString& path) const {
  const auto place = placeOf(path);
  if (!place) return outsideSyncFolder();
  const auto opened = directory(false);
  if (const auto* failure = std::get_if<Failure>(&opened)) return *failure;
  return std::get<VaultSyncDirectory>(opened).remove(place->where, place->name);
}

std::optional<VaultSyncEnvelope::Manifest> VaultSyncFolder::readManifest() const {
  const auto bytes = read(manifestFile());
  if (!std::holds_alternative<QByteArray>(bytes)) return std::nullopt;
  return VaultSyncEnvelope::decodeManifest(std::get<QByteArray>(bytes));
}

std::optional<VaultSyncFolder::Failure> VaultSyncFolder::writeManifest(const VaultSyncEnvelope::Manifest& manifest) const {
  return write(VaultSyncEnvelope::encodeManifest(manifest), manifestFile());
}

bool VaultSyncFolder::isSetUp() const {
  const auto opened = directory(false);
  const auto* at = std::get_if<VaultSyncDirectory>(&opened);
  // A link or a file where a folder of ours should be: something is there, never written over.
  if (!at) return true;
  if (at->exists(Where::root, QStringLiteral("manifest.json"))) return true;
  const auto names = at->names(Where::vaults);
  if (!std::holds_alternative<QStringList>(names)) return false;
  const QStringList& list = std::get<QStringList>(names);
  return std::any_of(list.begin(), list.end(), isSyncRecordName);
}

std::variant<VaultSyncEnvelope::Tombstones, VaultSyncFolder::Failure, VaultSyncEnvelope::Failure> VaultSyncFolder::readTombstones(
    const VaultSyncEnvelope::Keys& keys) const {
  const auto opened = directory(false);
  if (const auto* failure = std::get_if<Failure>(&opened)) return *failure;
  const VaultSyncDirectory::Read read =
      std::get<VaultSyncDirectory>(opened).read(Where::root, QFileInfo(tombstoneFile()).fileName(), kTombstoneLimit);
  if (read.state == VaultSyncDirectory::Read::State::absent) return VaultSyncEnvelope::Tombstones{};
  if (read.state == VaultSyncDirectory::Read::State::refused) return read.failure;
  const auto table = VaultSyncEnvelope::openTombstones(read.bytes, keys);
  if (const auto* failure = std::get_if<VaultSyncEnvelope::Failure>(&table)) return *failure;
  return std::get<VaultSyncEnvelope::Tombstones>(table);
}

VaultSyncFolder::Result<VaultSyncFolder::Snapshot> VaultSyncFolder::snapshot(const VaultSyncEnvelope::Keys& keys) const {
  Snapshot result;
  const auto opened = directory(false);
  if (const auto* failure = std::get_if<Failure>(&opened)) return *failure;
  const VaultSyncDirectory& at = std::get<VaultSyncDirectory>(opened);
  if (!at.has(Where::vaults)) return result;
  const auto names = at.names(Where::vaults);
  if (const auto* failure = std::get_if<Failure>(&names)) return *failure;
  struct Held {
    VaultSyncEntry entry;
    QString path;
  };
  QMap<QString, Held> byId;  // keyed by the id's NFC form
  qint64 recordBytes = 0;
  for (const QString& name : std::get<QStringList>(names)) {
    if (!isSyncRecordName(name)) continue;
    const QString path = vaultsFolder() + QLatin1Char('/') + name;
    const VaultSyncDirectory::Read read = at.read(Where::vaults, name, kRecordLimit);
    // Gone since the listing: the sync tool moved it; nothing to hold.
    if (read.state == VaultSyncDirectory::Read::State::absent) continue;
    if (read.state == VaultSyncDirectory::Read::State::refused) return read.failure;
    recordBytes += read.bytes.size();
    if (recordBytes > kPassRecordBytes) return Failure{Failure::Kind::ioFailed, QStringLiteral("records too large")};
    const auto record = VaultSyncEnvelope::open(read.bytes, keys);
    if (!std::holds_alternative<VaultSyncEnvelope::Record>(record)) {
      result.unreadable << path;
      continue;
    }
    const auto& opened = std::get<VaultSyncEnvelope::Record>(record);
    const QString id = VaultText::canonical(opened.vault.id);
    const auto found = byId.find(id);
    if (found == byId.end()) {
      byId.insert(id, {{opened.vault, opened.deviceId}, path});
    } else if (opened.vault.updatedAt.toSecsSinceEpoch() > found->entry.vault.updatedAt.toSecsSinceEpoch()) {
      result.superseded << found->path;
      *found = {{opened.vault, opened.deviceId}, path};
    } else {
      result.superseded << path;
    }
  }
  QStringList ids = byId.keys();
  std::sort(ids.begin(), ids.end(), VaultSyncPlan::codePointLess);
  for (const QString& id : ids) result.entries << byId.value(id).entry;
  const auto table = readTombstones(keys);
  if (const auto* failure = std::get_if<Failure>(&table)) return *failure;
  if (const auto* tombstones = std::get_if<VaultSyncEnvelope::Tombstones>(&table))
    result.tombstones = *tombstones;
  else
    result.tombstonesDamaged = true;
  return result;
}

std::optional<VaultSyncFolder::Failure> VaultSyncFolder::removeAll(const std::optional<VaultSyncEnvelope::Keys>& keys) const {
  auto opened = directory(false);
  if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
  VaultSyncDirectory& at = std::get<VaultSyncDirectory>(opened);
  const QString manifestName = QStringLiteral("manifest.json");
  if (!at.exists(Where::root, manifestName) && !at.has(Where::vaults)) return std::nullopt;
  const auto removeIn = [&](Where where, const std::function<bool(const QString&)>& ours) -> std::optional<Failure> {
    const auto names = at.names(where);
    if (const auto* failure = std::get_if<Failure>(&names)) return *failure;
    for (const QString& name : std::get<QStringList>(names))
      if (ours(name))
        if (auto failure = at.remove(where, name)) return failure;
    return std::nullopt;
  };
  const QString records = QLatin1Char('.') + extension;
  // A record is ours only when its name is a token and it opens with our keys: a shared folder
  // can hold another user's records under the same extension.
  const auto ourRecord = [&](const QString& name) {
    if (!keys || !isSyncTokenName(name)) return false;
    const VaultSyncDirectory::Read read = at.read(Where::vaults, name, kRecordLimit);
    return read.state == VaultSyncDirectory::Read::State::read &&
           std::holds_alternative<VaultSyncEnvelope::Record>(VaultSyncEnvelope::open(read.bytes, *keys));
  };
  if (auto failure = removeIn(Where::vaults, [&](const QString& name) {
        return ourRecord(name) || (name.startsWith(QLatin1Char('.')) && name.contains(records + QStringLiteral(".tmp-")));
      }))
    return failure;
  const QString tombstoneName = QStringLiteral("tombstones.") + extension;
  if (auto failure = removeIn(Where::root, [&](const QString& name) {
        return name == manifestName || name == tombstoneName || isOurTemporary(name, manifestName) ||
               isOurTemporary(name, tombstoneName);
      }))
    return failure;
  // A folder that still holds something keeps it: what is not ours stays.
  for (const Where where : {Where::vaults, Where::root}) {
    if (auto failure = at.removeFolderIfEmpty(where)) return failure;
    if (at.has(where))
      DebugLog::event(QStringLiteral("vault_sync_kept_foreign_files"),
                      {{QStringLiteral("folder"), where == Where::vaults ? vaultsFolder() : root_}});
  }
  return std::nullopt;
}
