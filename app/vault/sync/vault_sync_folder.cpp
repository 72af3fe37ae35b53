#include "vault/sync/vault_sync_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "kit/atomic_file_writer.h"
#include "kit/debug_log.h"
#include "kit/paths.h"
#include "kit/settings_values.h"
#include "vault/vault_text.h"

namespace {


// Permission and read-only file systems are the user's to fix; anything else is an I/O failure.
VaultSyncFolder::Failure folderFailureOf(int error) {
  const QString text = QString::fromLocal8Bit(std::strerror(error));
  const bool denied = error == EACCES || error == EPERM || error == EROFS;
  return {denied ? VaultSyncFolder::Failure::Kind::denied : VaultSyncFolder::Failure::Kind::ioFailed, text};
}

bool pathExists(const QString& path) {
  struct stat st{};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The names in a folder, hidden ones left out, sorted; the error number when it cannot be listed.
std::variant<QStringList, int> listNames(const QString& folder) {
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return errno;
  QStringList names;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    names << QFile::decodeName(entry->d_name);
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) return error;
  std::sort(names.begin(), names.end());
  return names;
}

// Ours: a temporary file the atomic writer leaves when it is stopped between create and rename.
bool isOurTemporary(const QString& name, const QString& of) {
  return name.startsWith(QLatin1Char('.') + of + QStringLiteral(".tmp-"));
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

std::optional<VaultSyncFolder::Failure> VaultSyncFolder::ensure() const {
  errno = 0;
  if (!Paths::makePrivateDirectory(vaultsFolder())) return folderFailureOf(errno != 0 ? errno : ENOTDIR);
  if (!QFileInfo(vaultsFolder()).isDir()) return VaultSyncFolder::Failure{VaultSyncFolder::Failure::Kind::ioFailed, QStringLiteral("not a folder")};
  return std::nullopt;
}

VaultSyncFolder::Result<QByteArray> VaultSyncFolder::read(const QString& path) const {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return folderFailureOf(errno);
  QByteArray bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return folderFailureOf(error);
    }
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  ::close(fd);
  return bytes;
}

std::optional<VaultSyncFolder::Failure> VaultSyncFolder::write(const QByteArray& bytes, const QString& path) const {
  AtomicFileWriter::Options options;
  options.mode = 0600;
  options.createFolder = false;
  errno = 0;
  QString text;
  if (AtomicFileWriter::write(path, bytes, options, &text)) return std::nullopt;
  VaultSyncFolder::Failure failure = folderFailureOf(errno != 0 ? errno : EIO);
  failure.text = text;
  return failure;
}

std::optional<VaultSyncFolder::Failure> VaultSyncFolder::remove(const QString& path) const {
  if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) return folderFailureOf(errno);
  return std::nullopt;
}

std::optional<VaultSyncEnvelope::Manifest> VaultSyncFolder::readManifest() const {
  if (!pathExists(manifestFile())) return std::nullopt;
  const auto bytes = read(manifestFile());
  if (!std::holds_alternative<QByteArray>(bytes)) return std::nullopt;
  return VaultSyncEnvelope::decodeManifest(std::get<QByteArray>(bytes));
}

std::optional<VaultSyncFolder::Failure> VaultSyncFolder::writeManifest(const VaultSyncEnvelope::Manifest& manifest) const {
  return write(VaultSyncEnvelope::encodeManifest(manifest), manifestFile());
}

bool VaultSyncFolder::isSetUp() const {
  if (pathExists(manifestFile())) return true;
  const auto names = listNames(vaultsFolder());
  if (!std::holds_alternative<QStringList>(names)) return false;
  const QStringList& list = std::get<QStringList>(names);
  return std::any_of(list.begin(), list.end(), [](const QString& name) {
    return QFileInfo(name).suffix() == extension;
  });
}

std::variant<VaultSyncEnvelope::Tombstones, VaultSyncFolder::Failure, VaultSyncEnvelope::Failure> VaultSyncFolder::readTombstones(
    const VaultSyncEnvelope::Keys& keys) const {
  if (!pathExists(tombstoneFile())) return VaultSyncEnvelope::Tombstones{};
  const auto bytes = read(tombstoneFile());
  if (const auto* failure = std::get_if<VaultSyncFolder::Failure>(&bytes)) return *failure;
  const auto table = VaultSyncEnvelope::openTombstones(std::get<QByteArray>(bytes), keys);
  if (const auto* failure = std::get_if<VaultSyncEnvelope::Failure>(&table)) return *failure;
  return std::get<VaultSyncEnvelope::Tombstones>(table);
}

VaultSyncFolder::Result<VaultSyncFolder::Snapshot> VaultSyncFolder::snapshot(const VaultSyncEnvelope::Keys& keys) const {
  Snapshot result;
  if (!pathExists(vaultsFolder())) return result;
  const auto names = listNames(vaultsFolder());
  if (const int* error = std::get_if<int>(&names)) return folderFailureOf(*error);
  struct Held {
    VaultSyncEntry entry;
    QString path;
  };
  QMap<QString, Held> byId;  // keyed by the id's NFC form
  for (const QString& name : std::get<QStringList>(names)) {
    if (QFileInfo(name).suffix() != extension) continue;
    const QString path = vaultsFolder() + QLatin1Char('/') + name;
    const auto bytes = read(path);
    if (!std::holds_alternative<QByteArray>(bytes)) {
      result.unreadable << path;
      continue;
    }
    const auto record = VaultSyncEnvelope::open(std::get<QByteArray>(bytes), keys);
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
  if (const auto* tombstones = std::get_if<VaultSyncEnvelope::Tombstones>(&table))
    result.tombstones = *tombstones;
  else
    result.tombstonesDamaged = true;
  return result;
}

std::optional<VaultSyncFolder::Failure> VaultSyncFolder::removeAll() const {
  if (!pathExists(manifestFile()) && !pathExists(vaultsFolder())) return std::nullopt;
  const auto removeIn = [&](const QString& folder, const std::function<bool(const QString&)>& ours) -> std::optional<VaultSyncFolder::Failure> {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return errno == ENOENT ? std::nullopt : std::optional<VaultSyncFolder::Failure>(folderFailureOf(errno));
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) names << QFile::decodeName(entry->d_name);
    ::closedir(dir);
    for (const QString& name : names) {
      if (name == QStringLiteral(".") || name == QStringLiteral("..") || !ours(name)) continue;
      if (auto failure = remove(folder + QLatin1Char('/') + name)) return failure;
    }
    return std::nullopt;
  };
  const QString records = QLatin1Char('.') + extension;
  if (auto failure = removeIn(vaultsFolder(), [&](const QString& name) {
        return (!name.startsWith(QLatin1Char('.')) && name.endsWith(records)) ||
               (name.startsWith(QLatin1Char('.')) && name.contains(records + QStringLiteral(".tmp-")));
      }))
    return failure;
  const QString manifestName = QStringLiteral("manifest.json");
  const QString tombstoneName = QStringLiteral("tombstones.") + extension;
  if (auto failure = removeIn(root_, [&](const QString& name) {
        return name == manifestName || name == tombstoneName || isOurTemporary(name, manifestName) ||
               isOurTemporary(name, tombstoneName);
      }))
    return failure;
  // rmdir refuses a folder that still holds something: what is not ours stays.
  for (const QString& folder : {vaultsFolder(), root_}) {
    if (::rmdir(QFile::encodeName(folder).constData()) != 0 && errno != ENOENT) {
      if (errno == ENOTEMPTY || errno == EEXIST) {
        DebugLog::event(QStringLiteral("vault_sync_kept_foreign_files"), {{QStringLiteral("folder"), folder}});
        continue;
      }
      return folderFailureOf(errno);
    }
  }
  return std::nullopt;
}
