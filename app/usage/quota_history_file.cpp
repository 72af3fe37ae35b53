#include "usage/quota_history_file.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

#include "kit/bounded_file.h"
#include "kit/atomic_file_writer.h"
#include "kit/text/iso_date.h"
#include "kit/json_lines_writer.h"
#include "kit/paths.h"

namespace {

std::optional<QDateTime> whole(const std::optional<QDateTime>& date) {
  if (!date) return std::nullopt;
  return IsoDate::wholeSeconds(*date);
}

// Exact comparison, where a NaN equals nothing.
bool sameNumber(const std::optional<double>& a, const std::optional<double>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || *a == *b;
}

bool repeats(const QuotaSample& last, const QuotaSample& reading) {
  return sameNumber(last.session, reading.session) && sameNumber(last.weekly, reading.weekly) &&
         last.sessionResetsAt == reading.sessionResetsAt;
}

// Whether the file may be written in place; a file we may not write is never replaced by a rename.
bool writable(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

QString QuotaHistoryFile::defaultPath() {
  Paths::ensureStateDirectory();
  return Paths::stateFile(QStringLiteral("usage-quota.jsonl"));
}

void QuotaHistoryFile::record(const QuotaSample& given, const QDateTime& now) {
  load(now);
  if (!given.session && !given.weekly) return;
  QuotaSample reading = given;
  reading.at = IsoDate::wholeSeconds(now);
  reading.sessionResetsAt = whole(given.sessionResetsAt);
  reading.weeklyResetsAt = whole(given.weeklyResetsAt);
  if (!samples_.isEmpty() && repeats(samples_.last(), reading)) return;
  if (const std::optional<QByteArray> line = reading.encode()) JsonLinesWriter::append(path_, *line);
  append(std::move(reading));
}

void QuotaHistoryFile::append(QuotaSample sample) {
  index_.add(sample);
  samples_.append(std::move(sample));
}

QuotaHistoryStats QuotaHistoryFile::stats(const QDateTime& now) {
  load(now);
  return index_.stats(now);
}

QList<QuotaSessionWindow> QuotaHistoryFile::sessionWindows(int limit, const QDateTime& now) {
  load(now);
  return index_.windows(limit, now);
}

const QList<QuotaSample>& QuotaHistoryFile::samples(const QDateTime& now) {
  load(now);
  return samples_;
}

void QuotaHistoryFile::load(const QDateTime& now) {
  if (loaded_) return;
  loaded_ = true;
  const std::optional<QByteArray> stored = BoundedFile::readStoreSettingAside(path_, BoundedFile::kStoreFileLimit);
  if (!stored) return;
  const QByteArray& content = *stored;
  const QDateTime horizon = now.addSecs(-kHorizonSeconds);
  bool dropped = false;
  // The kept lines as they stand: the rewrite holds exactly them, with nothing re-encoded.
  QByteArray kept;
  kept.reserve(content.size());
  qsizetype start = 0;
  while (start < content.size()) {
    qsizetype end = content.indexOf('\n', start);
    if (end < 0) end = content.size();
    const QByteArrayView line(content.constData() + start, end - start);
    start = end + 1;
    if (line.isEmpty()) continue;
    std::optional<QuotaSample> sample = QuotaSample::decode(line.toByteArray());
    if (!sample) continue;
    if (sample->at < horizon) {
      dropped = true;
      continue;
    }
    kept.append(line);
    kept.append('\n');
    append(std::move(*sample));
  }
  if (!dropped || !writable(path_)) return;
  AtomicFileWriter::Options options;
  options.keepExistingMode = true;
  AtomicFileWriter::write(path_, kept, options);
}
