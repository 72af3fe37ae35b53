#include "tendrel/tendrel_recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "kit/bounded_file.h"
#include "kit/atomic_file_writer.h"
#include "kit/paths.h"

namespace {

std::optional<TendrelRecorder::Marker> markerFromJson(const QByteArray& bytes) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error == QJsonParseError::NoError && doc.isObject()) {
    const QJsonObject o = doc.object();
    QDateTime at;
    if (o.value("at").isString()) at = QDateTime::fromString(o.value("at").toString(), Qt::ISODateWithMs);
    else if (o.value("at").isDouble()) at = QDateTime::fromMSecsSinceEpoch(qint64(o.value("at").toDouble() * 1000), Qt::UTC);
    if (!at.isValid()) return std::nullopt;
    TendrelRecorder::Marker marker{at.toUTC(), {}};
    for (const QJsonValue& id : o.value("ids").toArray())
      if (id.isString()) marker.ids.append(id.toString());
    return marker;
  }
  bool ok = false;
  const double seconds = bytes.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(seconds)) return std::nullopt;
  return TendrelRecorder::Marker{QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC), {}};
}

}  // namespace

TendrelRecorder::TendrelRecorder(QString folder)
    : folder_(folder.isEmpty() ? Paths::stateFile(QStringLiteral("tendrel")) : std::move(folder)) {
  Paths::makePrivateDirectory(folder_);
}

QString TendrelRecorder::markerPath() const { return folder_ + QStringLiteral("/last-recorded"); }

void TendrelRecorder::loadMarker() {
  if (loaded_) return;
  loaded_ = true;
  if (const auto bytes = BoundedFile::readStoreSettingAside(markerPath(), 1 << 20)) marker_ = markerFromJson(*bytes);
}

void TendrelRecorder::saveMarker(const Marker& marker) {
  marker_ = marker;
  QJsonArray ids;
  for (const QString& id : marker.ids) ids.append(id);
  const QJsonObject o{{"at", marker.at.toUTC().toString(Qt::ISODateWithMs)}, {"ids", ids}};
  AtomicFileWriter::write(markerPath(), QJsonDocument(o).toJson(QJsonDocument::Compact));
}

int TendrelRecorder::record(const QList<UsageTurn>& turns) {
  lastOffered_ = turns.size();
  return 0;
}

void TendrelRecorder::prune(const QDateTime& now) {
  const QDateTime cutoff = now.addSecs(-kRecordLifetimeSeconds);
  const QFileInfoList files = QDir(folder_).entryInfoList({QStringLiteral("*.jsonl")}, QDir::Files);
  for (const QFileInfo& file : files)
    if (file.lastModified() < cutoff) QFile::remove(file.absoluteFilePath());
}
