#include "report/activity_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <cstring>
#include <limits>

#include "report/activity_range_reader.h"
#include "report/activity_record_reader.h"
#include "report/activity_record_writer.h"
#include "kit/bounded_file.h"
#include "kit/json_lines_writer.h"
#include "kit/paths.h"

namespace {

constexpr qint64 kReadChunkBytes = 1 << 20;
constexpr qint64 kBackwardChunkBytes = 64 << 10;

QString monthFileKey(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  return name.left(name.size() - 6);  // without ".jsonl"
}

// Feeds every complete line of a file, read forwards in chunks, to `consume`. A line longer
// than the limit is dropped as it streams past, so memory stays at one chunk and one line.
template <typename Consume>
void forEachLine(const QString& path, Consume consume) {
  QFile file(path);
  if (!BoundedFile::openRegular(file)) return;
  QByteArray pending;  // the start of a line whose end is not read yet
  bool skipping = false;
  QByteArray chunk(kReadChunkBytes, Qt::Uninitialized);
  for (;;) {
    const qint64 n = file.read(chunk.data(), kReadChunkBytes);
    if (n <= 0) break;
    const char* data = chunk.constData();
    qint64 begin = 0;
    for (;;) {
      const void* hit = std::memchr(data + begin, '\n', static_cast<size_t>(n - begin));
      if (!hit) break;
      const qint64 end = static_cast<const char*>(hit) - data;
      if (skipping) {
        skipping = false;
      } else if (pending.isEmpty()) {
        if (end > begin) consume(std::string_view(data + begin, static_cast<size_t>(end - begin)));
      } else {
        if (pending.size() + (end - begin) <= ActivityLog::kMaxLineBytes) {
          pending.append(data + begin, end - begin);
          consume(std::string_view(pending.constData(), static_cast<size_t>(pending.size())));
        }
        pending.clear();
      }
      begin = end + 1;
    }
    if (!skipping) pending.append(data + begin, n - begin);
    if (pending.size() > ActivityLog::kMaxLineBytes) {
      pending.clear();
      skipping = true;
    }
  }
  // A last line without its line feed (a torn write) is read too: it is skipped when it does not
  // parse, and kept when the write stopped just before the line feed.
  if (!skipping && !pending.isEmpty()) consume(std::string_view(pending.constData(), static_cast<size_t>(pending.size())));
}

std::optional<double> anchorOf(const std::optional<ActivityEvent>& e) {
  if (!e) return std::nullopt;
  if (e->to) return e->to;
  return e->at;
}

}  // namespace

ActivityLog::ActivityLog(const QString& directory) : directory_(directory) {}

QString ActivityLog::defaultDirectory() { return Paths::stateFile(QStringLiteral("activity")); }

QString ActivityLog::monthKey(double moment) {
  // QDateTime holds milliseconds in 64 bits; anything beyond a few million years is no date.
  if (!std::isfinite(moment) || std::fabs(moment) > 1e14) return {};
  const QDate date = QDateTime::fromMSecsSinceEpoch(std::llround(moment * 1000.0), Qt::LocalTime).date();
  if (!date.isValid()) return {};
  return QString::asprintf("%04d-%02d", date.year(), date.month());
}

QString ActivityLog::fileForMonth(const QString& key) const {
  return directory_ + QLatin1Char('/') + key + QStringLiteral(".jsonl");
}

void ActivityLog::append(const QList<ActivityEvent>& records) const {
  // Months in the order they first appear; records keep their order within a month.
  QStringList months;
  QHash<QString, QByteArray> batches;
  for (const ActivityEvent& record : records) {
    const std::optional<double> moment = record.moment();
    if (!moment) continue;
    const QString key = monthKey(*moment);
    if (key.isEmpty()) continue;
    const std::optional<QByteArray> line = ActivityRecordWriter::write(record);
    if (!line) continue;
    auto it = batches.find(key);
    if (it == batches.end()) {
      months << key;
      it = batches.insert(key, {});
    }
    it->append(*line);
    it->append('\n');
  }
  for (const QString& key : months) JsonLinesWriter::appendLines(fileForMonth(key), batches.value(key));
}

QStringList ActivityLog::allFiles() const {
  QDir dir(directory_);
  QStringList names = dir.entryList({QStringLiteral("*.jsonl")}, QDir::Files | QDir::Hidden | QDir::System);
  names.sort();
  QStringList paths;
  paths.reserve(names.size());
  for (const QString& name : names) paths << dir.filePath(name);
  return paths;
}

QStringList ActivityLog::files(double a, double b) const {
  const QString lo = monthKey(a);
  const QString hi = monthKey(b);
  QStringList kept;
  for (const QString& path : allFiles()) {
    const QString key = monthFileKey(path);
    if (!(key < lo) && !(key > hi)) kept << path;
  }
  return kept;
}

ActivityEvents ActivityLog::events(double since, double until) const {
  ActivityRangeReader reader(since, until);
  for (const QString& path : files(since, until)) forEachLine(path, [&](std::string_view line) { reader.read(line); });
  return reader.take();
}

ActivityEvents ActivityLog::recordsSinceNewestGap() const {
  constexpr double kEver = std::numeric_limits<double>::infinity();
  ActivityRangeReader reader(-kEver, kEver);
  const QStringList all = allFiles();
  const QString gap = ActivityEvent::kKinds.rawString(ActivityEvent::Kind::gap);
  for (auto file = all.crbegin(); file != all.crend(); ++file) {
    const qsizetype before = reader.kept().size();
    forEachLine(*file, [&](std::string_view line) { reader.read(line); });
    for (qsizetype i = before; i < reader.kept().size(); ++i)
      if (reader.kept().rawKind(i) == gap) return reader.take();
  }
  return reader.take();
}

std::optional<double> ActivityLog::lastAnchorOnDisk() const {
  const QStringList all = allFiles();
  if (all.isEmpty()) return std::nullopt;
  QFile file(all.last());
  if (!BoundedFile::openRegular(file)) return std::nullopt;
  ActivityRecordReader reader;
  // Walks the lines from the last to the first. `tail` holds the part of the line that crosses
  // the start of the chunk just read; a line past the limit is passed over.
  QByteArray tail;
  bool skipping = false;
  qint64 position = file.size();
  while (position > 0) {
    const qint64 n = std::min(kBackwardChunkBytes, position);
    position -= n;
    if (!file.seek(position)) return std::nullopt;
    QByteArray data = file.read(n);
    if (data.size() != n) return std::nullopt;
    data += tail;
    qsizetype end = data.size();
    for (qsizetype lf = end > 0 ? data.lastIndexOf('\n', end - 1) : -1; lf >= 0;
         lf = end > 0 ? data.lastIndexOf('\n', end - 1) : -1) {
      if (skipping) {
        skipping = false;
      } else if (end - lf > 1) {
        const auto anchor = anchorOf(reader.read(std::string_view(data.constData() + lf + 1, static_cast<size_t>(end - lf - 1))));
        if (anchor) return anchor;
      }
      end = lf;
    }
    tail = skipping ? QByteArray() : data.left(end);
    if (tail.size() > kMaxLineBytes) {
      tail.clear();
      skipping = true;
    }
  }
  if (skipping || tail.isEmpty()) return std::nullopt;
  return anchorOf(reader.read(std::string_view(tail.constData(), static_cast<size_t>(tail.size()))));
}

void ActivityLog::prune(double now) const {
  const QString cutoff = monthKey(now - kRetentionSeconds);
  if (cutoff.isEmpty()) return;
  for (const QString& path : allFiles())
    if (monthFileKey(path) < cutoff) QFile::remove(path);
}
