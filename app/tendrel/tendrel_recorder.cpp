#include "tendrel/tendrel_recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include <algorithm>
#include <vector>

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

// A turn offered to a pass, with its instant in milliseconds since 1970 read once: comparing
// QDateTimes converts both sides on every comparison.
struct OfferedTurn {
  qint64 ms;
  const UsageTurn* turn;
};

bool notRecordedYet(const OfferedTurn& offered, const std::optional<TendrelRecorder::Marker>& marker,
                    qint64 markerMs) {
  if (!marker) return true;
  if (offered.ms != markerMs) return offered.ms > markerMs;
  return offered.turn->identity && !marker->ids.contains(offered.turn->identity.text());
}

// The first instant of the month after the one holding `ms` (UTC).
qint64 nextMonthStart(qint64 ms) {
  const QDate day = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).date();
  return QDateTime(QDate(day.year(), day.month(), 1).addMonths(1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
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
  const qint64 markerMs = marker_ ? marker_->at.toMSecsSinceEpoch() : 0;
  std::vector<OfferedTurn> selected;
  selected.reserve(size_t(turns.size()));
  for (const UsageTurn& turn : turns) {
    if (!turn.at().isValid()) continue;  // no month to file it under
    const OfferedTurn offered{turn.atMs, &turn};
    if (notRecordedYet(offered, marker_, markerMs)) selected.push_back(offered);
  }
  std::stable_sort(selected.begin(), selected.end(),
                   [](const OfferedTurn& a, const OfferedTurn& b) { return a.ms < b.ms; });
  if (selected.empty()) return 0;

  Paths::makePrivateDirectory(folder_);
  // Month by month in time order, each month's lines built in one reused buffer and appended at
  // once; a record that cannot be encoded is skipped, its turn still counted as done.
  QByteArray lines;
  size_t written = 0;
  while (written < selected.size()) {
    const qint64 monthEnd = nextMonthStart(selected[written].ms);
    const QString file = folder_ + QLatin1Char('/') + fileName(selected[written].turn->at());
    size_t monthEndIndex = written;
    lines.truncate(0);
    for (; monthEndIndex < selected.size() && selected[monthEndIndex].ms < monthEnd; ++monthEndIndex)
      TendrelLog::record(*selected[monthEndIndex].turn).appendLine(lines);
    if (!lines.isEmpty() && !JsonLinesWriter::appendLines(file, lines)) break;
    written = monthEndIndex;
  }
  if (written == 0) return 0;

  const OfferedTurn& lastWritten = selected[written - 1];
  Marker next{lastWritten.turn->at(), {}};
  if (marker_ && markerMs == lastWritten.ms) next.ids = marker_->ids;
  for (size_t i = 0; i < written; ++i)
    if (selected[i].ms == lastWritten.ms && selected[i].turn->identity) next.ids.append(selected[i].turn->identity.text());
  next.ids.sort();
  next.ids.removeDuplicates();
  saveMarker(next);
  return int(written);
}

void TendrelRecorder::prune(const QDateTime& now) {
  const QDateTime cutoff = now.addSecs(-kRecordLifetimeSeconds);
  const QFileInfoList files = QDir(folder_).entryInfoList({QStringLiteral("*.jsonl")}, QDir::Files);
  for (const QFileInfo& file : files)
    if (file.lastModified() < cutoff) QFile::remove(file.absoluteFilePath());
}
