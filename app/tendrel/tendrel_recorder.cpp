#include "tendrel/tendrel_recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include <algorithm>

#include "kit/atomic_file_writer.h"
#include "kit/bounded_file.h"
#include "kit/json_lines_writer.h"
#include "kit/paths.h"
#include "tendrel/tendrel_log.h"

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

bool notRecordedYet(const UsageTurn& turn, const std::optional<TendrelRecorder::Marker>& marker) {
  if (!turn.at.isValid()) return false;  // no month to file it under
  if (!marker) return true;
  if (turn.at != marker->at) return turn.at > marker->at;
  return turn.identity && !marker->ids.contains(*turn.identity);
}

// One month file's lines and the turns they came from, in time order.
struct MonthBatch {
  QString file;
  QByteArray lines;
  QList<const UsageTurn*> turns;
};

QList<MonthBatch> batchesByMonth(const QList<const UsageTurn*>& turns) {
  QList<MonthBatch> batches;
  qint64 monthEnd = 0;  // the current batch's month ends here (ms since 1970, UTC)
  for (const UsageTurn* turn : turns) {
    const qint64 ms = turn->at.toMSecsSinceEpoch();
    if (batches.isEmpty() || ms >= monthEnd) {
      const QDate day = turn->at.toUTC().date();
      monthEnd = QDateTime(QDate(day.year(), day.month(), 1).addMonths(1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
      batches.append({TendrelRecorder::fileName(turn->at), {}, {}});
    }
    batches.last().turns.append(turn);
    // A record that cannot be encoded is skipped; its turn still counts as done.
    if (const auto line = TendrelLog::record(*turn).encode()) batches.last().lines += *line + '\n';
  }
  return batches;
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

QString TendrelRecorder::fileName(const QDateTime& at) {
  const QDate day = at.toUTC().date();
  return QString::asprintf("%04d-%02d.jsonl", day.year(), day.month());
}

int TendrelRecorder::record(const QList<UsageTurn>& turns) {
  lastOffered_ = turns.size();
  loadMarker();
  QList<const UsageTurn*> selected;
  for (const UsageTurn& turn : turns)
    if (notRecordedYet(turn, marker_)) selected.append(&turn);
  std::stable_sort(selected.begin(), selected.end(),
                   [](const UsageTurn* a, const UsageTurn* b) { return a->at < b->at; });
  if (selected.isEmpty()) return 0;

  Paths::makePrivateDirectory(folder_);
  const UsageTurn* lastWritten = nullptr;
  int written = 0;
  for (const MonthBatch& batch : batchesByMonth(selected)) {
    if (!batch.lines.isEmpty() && !JsonLinesWriter::appendLines(folder_ + QLatin1Char('/') + batch.file, batch.lines))
      break;
    lastWritten = batch.turns.last();
    written += int(batch.turns.size());
  }
  if (!lastWritten) return 0;

  Marker next{lastWritten->at, {}};
  if (marker_ && marker_->at == next.at) next.ids = marker_->ids;
  for (const UsageTurn* turn : selected.mid(0, written))
    if (turn->at == next.at && turn->identity) next.ids.append(*turn->identity);
  next.ids.sort();
  next.ids.removeDuplicates();
  saveMarker(next);
  return written;
}

void TendrelRecorder::prune(const QDateTime& now) {
  const QDateTime cutoff = now.addSecs(-kRecordLifetimeSeconds);
  const QFileInfoList files = QDir(folder_).entryInfoList({QStringLiteral("*.jsonl")}, QDir::Files);
  for (const QFileInfo& file : files)
    if (file.lastModified() < cutoff) QFile::remove(file.absoluteFilePath());
}
