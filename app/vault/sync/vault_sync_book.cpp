#include "vault/sync/vault_sync_book.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QUuid>

#include "kit/atomic_file_writer.h"
#include "kit/bounded_file.h"
#include "kit/debug_log.h"
#include "kit/text/iso_date.h"
#include "kit/json_fields.h"
#include "kit/paths.h"

namespace {

std::optional<QString>& syncBookFileOverride() {
  static std::optional<QString> path;
  return path;
}

QJsonObject timesObject(const QMap<QString, QDateTime>& table) {
  QJsonObject object;
  for (auto it = table.begin(); it != table.end(); ++it) object.insert(it.key(), IsoDate::format(it.value()));
  return object;
}

std::optional<QMap<QString, QDateTime>> timesOf(const QJsonObject& object) {
  QMap<QString, QDateTime> table;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const auto date = JsonFields::isoDate(object, it.key());
    if (!date) return std::nullopt;
    table.insert(it.key(), *date);
  }
  return table;
}

}  // namespace

QByteArray VaultSyncBook::encode() const {
  QJsonObject object{{QStringLiteral("enabled"), enabled},
                     {QStringLiteral("deviceId"), deviceId},
                     {QStringLiteral("baseline"), timesObject(baseline)},
                     {QStringLiteral("tombstones"), timesObject(tombstones)}};
  if (lastSyncedAt) object.insert(QStringLiteral("lastSyncedAt"), IsoDate::format(*lastSyncedAt));
  if (!salt.isEmpty()) {
    object.insert(QStringLiteral("salt"), salt);
    object.insert(QStringLiteral("rounds"), rounds);
    object.insert(QStringLiteral("check"), check);
  }
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<VaultSyncBook> VaultSyncBook::decode(const QByteArray& json) {
  const auto object = JsonFields::parseObject(json);
  if (!object) return std::nullopt;
  const auto enabled = JsonFields::boolean(*object, QStringLiteral("enabled"));
  const auto deviceId = JsonFields::string(*object, QStringLiteral("deviceId"));
  const auto baseline = JsonFields::object(*object, QStringLiteral("baseline"));
  const auto tombstones = JsonFields::object(*object, QStringLiteral("tombstones"));
  if (!enabled || !deviceId || !baseline || !tombstones) return std::nullopt;
  VaultSyncBook book;
  book.enabled = *enabled;
  book.deviceId = *deviceId;
  const auto baselineTimes = timesOf(*baseline);
  const auto tombstoneTimes = timesOf(*tombstones);
  if (!baselineTimes || !tombstoneTimes) return std::nullopt;
  book.baseline = *baselineTimes;
  book.tombstones = *tombstoneTimes;
  book.lastSyncedAt = JsonFields::isoDate(*object, QStringLiteral("lastSyncedAt"));
  book.salt = JsonFields::string(*object, QStringLiteral("salt")).value_or(QString());
  book.rounds = JsonFields::wholeNumber(*object, QStringLiteral("rounds")).value_or(0);
  book.check = JsonFields::string(*object, QStringLiteral("check")).value_or(QString());
  return book;
}

QString VaultSyncBook::file() {
  if (syncBookFileOverride()) return *syncBookFileOverride();
  return Paths::stateFile(QStringLiteral("vault-sync.json"));
}

void VaultSyncBook::setFileOverride(const std::optional<QString>& path) { syncBookFileOverride() = path; }

VaultSyncBook VaultSyncBook::load(const QString& path) {
  // Read without blocking: a FIFO or device at the path is set aside, never opened for reading.
  const std::optional<QByteArray> bytes = BoundedFile::readStoreSettingAside(path, BoundedFile::kStoreFileLimit);
  if (!bytes) return {};
  return decode(*bytes).value_or(VaultSyncBook{});
}

void VaultSyncBook::save(const QString& path) const {
  QString error;
  if (!AtomicFileWriter::write(path, encode(), &error))
    DebugLog::event(QStringLiteral("vault_sync_book_not_written"), {{QStringLiteral("motivo"), error}});
}

QString VaultSyncBook::newDeviceId() {
  QString host = QSysInfo::machineHostName();
  if (host.isEmpty()) host = QStringLiteral("host");
  return host + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(6);
}
