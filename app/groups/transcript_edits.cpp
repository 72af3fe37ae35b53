#include "groups/transcript_edits.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "kit/text/utf8.h"
#include "transcripts/transcript_record.h"

namespace {

bool isEditTool(const QString& name) {
  return name == QLatin1String("Edit") || name == QLatin1String("MultiEdit") || name == QLatin1String("Write");
}

// The array when every element is an object; a plain-text content or a mixed array counts as absent.
std::optional<QJsonArray> objectsArray(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  const QJsonArray array = value.toArray();
  for (const QJsonValue& element : array)
    if (!element.isObject()) return std::nullopt;
  return array;
}

void readToolEdits(const QJsonObject& input, TranscriptEdits::Use& use) {
  const QJsonValue oldText = input.value(QLatin1String("old_string"));
  const QJsonValue newText = input.value(QLatin1String("new_string"));
  if (oldText.isString() && newText.isString())
    use.changes.append({use.file, oldText.toString(), newText.toString()});
  if (newText.isString()) use.inserted.append(newText.toString());
  const auto edits = objectsArray(input.value(QLatin1String("edits")));
  if (!edits) return;
  for (const QJsonValue& element : *edits) {
    const QJsonObject edit = element.toObject();
    const QJsonValue editOld = edit.value(QLatin1String("old_string"));
    const QJsonValue editNew = edit.value(QLatin1String("new_string"));
    if (!edit.isEmpty() && editOld.isString() && editNew.isString())
      use.changes.append({use.file, editOld.toString(), editNew.toString()});
    if (editNew.isString()) use.inserted.append(editNew.toString());
  }
}

// Seconds and nanoseconds of a file's modification time, as one number.
qint64 mtimeNs(const struct stat& st) { return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

}  // namespace

void TranscriptEdits::parseLine(QByteArrayView line, qint64 offset, QList<Use>& into) {
  // Only a tool use can name an edit; most lines are skipped before they are decoded.
  if (!line.contains(QByteArrayView("tool_use")) || !Utf8::isValid(line)) return;
  const QJsonDocument doc = QJsonDocument::fromJson(line.toByteArray());
  if (!doc.isObject()) return;
  const QJsonObject record = doc.object();
  const QJsonValue messageValue = record.value(QLatin1String("message"));
  if (!messageValue.isObject() || messageValue.toObject().isEmpty()) return;
  const auto content = objectsArray(messageValue.toObject().value(QLatin1String("content")));
  if (!content) return;
  std::optional<qint64> atMs;
  const QJsonValue stamp = record.value(QLatin1String("timestamp"));
  if (stamp.isString()) atMs = TranscriptRecord::parseTimestamp(stamp.toString().toStdString());
  for (const QJsonValue& element : *content) {
    const QJsonObject block = element.toObject();
    if (block.value(QLatin1String("type")).toString() != QLatin1String("tool_use")) continue;
    const QJsonValue name = block.value(QLatin1String("name"));
    if (!name.isString() || !isEditTool(name.toString())) continue;
    const QJsonValue inputValue = block.value(QLatin1String("input"));
    if (!inputValue.isObject()) continue;
    const QJsonObject input = inputValue.toObject();
    const QJsonValue file = input.value(QLatin1String("file_path"));
    if (input.isEmpty() || !file.isString()) continue;
    Use use;
    use.offset = offset;
    use.atMs = atMs;
    use.file = file.toString();
    use.write = name.toString() == QLatin1String("Write");
    if (!use.write) readToolEdits(input, use);
    into.append(std::move(use));
  }
}

void TranscriptEdits::clear() {
  committed_.clear();
  unterminated_.clear();
  totals_.clear();
  parsedEnd_ = 0;
}

bool TranscriptEdits::update() {
  lastReadBytes_ = 0;
  const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    clear();
    stamp_ = {};
    return false;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    clear();
    stamp_ = {};
    return false;
  }
  const Stamp now{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), mtimeNs(st)};
  if (now == stamp_) {
    ::close(fd);
    return true;
  }
  const qint64 size = now.size;
  const qint64 windowStart = size > windowBytes_ ? size - windowBytes_ : -1;
  const bool grewInPlace = stamp_.size >= 0 && now.device == stamp_.device && now.inode == stamp_.inode &&
                           size >= stamp_.size && parsedEnd_ <= size && bytesBefore(fd, parsedEnd_) == endBytes_;
  bool ok;
  if (grewInPlace && parsedEnd_ > windowStart) {
    // Only the bytes after the last whole line; records that left the window go.
    unterminated_.clear();
    committed_.removeIf([this, windowStart](const Use& use) {
      if (use.offset > windowStart) return false;
      tally(use, -1);
      return true;
    });
    ok = readFrom(fd, parsedEnd_, size, false);
  } else {
    clear();
    ok = readFrom(fd, std::max<qint64>(0, windowStart), size, windowStart >= 0);
  }
  if (ok) endBytes_ = bytesBefore(fd, parsedEnd_);
  ::close(fd);
  if (!ok) {
    clear();
    stamp_ = {};
    return false;
  }
  stamp_ = now;
  return true;
}

void TranscriptEdits::tally(const Use& use, int sign) {
  FileTotals& totals = totals_[use.file];
  if (use.write) totals.writes += sign;
  for (const QString& text : use.inserted) {
    int& count = totals.texts[text];
    count += sign;
    if (count <= 0) totals.texts.remove(text);
  }
  if (totals.writes <= 0 && totals.texts.isEmpty()) totals_.remove(use.file);
}

std::optional<QStringList> TranscriptEdits::distinctInserted(const QString& filePath) const {
  QSet<QString> texts;
  bool wroteWhole = false;
  if (const auto it = totals_.constFind(filePath); it != totals_.cend()) {
    wroteWhole = it->writes > 0;
    for (auto text = it->texts.cbegin(); text != it->texts.cend(); ++text) texts.insert(text.key());
  }
  for (const Use& use : unterminated_) {
    if (use.file != filePath) continue;
    wroteWhole = wroteWhole || use.write;
    for (const QString& text : use.inserted) texts.insert(text);
  }
  if (wroteWhole || texts.isEmpty()) return std::nullopt;
  return QStringList(texts.cbegin(), texts.cend());
}

QByteArray TranscriptEdits::bytesBefore(int fd, qint64 end) const {
  const qint64 start = std::max<qint64>(0, end - 64);
  QByteArray bytes(qsizetype(end - start), Qt::Uninitialized);
  const ssize_t n = ::pread(fd, bytes.data(), size_t(bytes.size()), off_t(start));
  bytes.truncate(n < 0 ? 0 : qsizetype(n));
  return bytes;
}

bool TranscriptEdits::readFrom(int fd, qint64 from, qint64 size, bool dropFirstPiece) {
  if (from >= size) {
    parsedEnd_ = std::max(parsedEnd_, from);
    return true;
  }
  QByteArray bytes(qsizetype(size - from), Qt::Uninitialized);
  qsizetype filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + filled, size_t(bytes.size() - filled), off_t(from + filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    filled += n;
  }
  bytes.truncate(filled);
  lastReadBytes_ = filled;
  qsizetype start = 0;
  if (dropFirstPiece) {
    // The cut may fall inside a line, even inside a character: that piece is dropped whole.
    const qsizetype feed = bytes.indexOf('\n');
    start = feed < 0 ? bytes.size() : feed + 1;
    parsedEnd_ = feed < 0 ? from : from + start;
  }
  const QByteArrayView view(bytes);
  while (start < view.size()) {
    const qsizetype feed = view.indexOf('\n', start);
    if (feed < 0) {
      parseLine(view.sliced(start), from + start, unterminated_);
      break;
    }
    if (feed > start) {
      const qsizetype before = committed_.size();
      parseLine(view.sliced(start, feed - start), from + start, committed_);
      for (qsizetype i = before; i < committed_.size(); ++i) tally(committed_[i], +1);
    }
    start = feed + 1;
    parsedEnd_ = from + start;
  }
  return true;
}
