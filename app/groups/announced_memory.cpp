#include "groups/announced_memory.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cmath>

#include "kit/atomic_file_writer.h"
#include "kit/bounded_file.h"
#include "kit/paths.h"

namespace {

// 2001-01-01T00:00:00Z in ms since 1970.
constexpr qint64 kReferenceMs = 978307200000;

}  // namespace

QString AnnouncedMemory::defaultFile() { return Paths::stateFile(QStringLiteral("conflict-announced.json")); }

QByteArray AnnouncedMemory::encode(const QHash<QString, qint64>& entries) {
  QJsonObject object;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it)
    object.insert(it.key(), double(it.value() - kReferenceMs) / 1000.0);
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QHash<QString, qint64>> AnnouncedMemory::decode(const QByteArray& bytes) {
  const QJsonDocument doc = QJsonDocument::fromJson(bytes);
  if (!doc.isObject()) return std::nullopt;
  QHash<QString, qint64> entries;
  const QJsonObject object = doc.object();
  for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
    if (!it.value().isDouble() || !std::isfinite(it.value().toDouble()) || std::abs(it.value().toDouble()) > 1e11)
      return std::nullopt;
    entries.insert(it.key(), kReferenceMs + qint64(std::llround(it.value().toDouble() * 1000.0)));
  }
  return entries;
}

void AnnouncedMemory::load(const QDateTime& now) {
  const std::optional<QByteArray> bytes = BoundedFile::readStoreSettingAside(file_, 1024 * 1024);
  if (!bytes) return;
  onDisk_ = decode(*bytes);
  if (!onDisk_) return;
  entries_ = *onDisk_;
  prune(now);
  save();
}

void AnnouncedMemory::save() {
  if (onDisk_ && *onDisk_ == entries_) return;
  if (AtomicFileWriter::write(file_, encode(entries_))) onDisk_ = entries_;
}

void AnnouncedMemory::prune(const QDateTime& now) {
  const qint64 cutoff = now.toMSecsSinceEpoch() - kRetentionSeconds * 1000;
  entries_.removeIf([cutoff](const QHash<QString, qint64>::iterator& it) { return it.value() <= cutoff; });
}

bool AnnouncedMemory::heldAfter(const QString& key, const QDateTime& cutoff) const {
  const auto it = entries_.constFind(key);
  return it != entries_.cend() && it.value() > cutoff.toMSecsSinceEpoch();
}
