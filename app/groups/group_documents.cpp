#include "groups/group_documents.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "groups/work_group.h"
#include "kit/bounded_file.h"
#include "kit/atomic_file_writer.h"
#include "kit/text/graphemes.h"
#include "kit/text/iso_date.h"
#include "kit/text/utf8.h"

namespace {

const QString kEventsMarker = QStringLiteral("\u2026(older entries removed)");

// The file's text; none when it is missing, unreadable or not valid UTF-8.
std::optional<QString> readUtf8(const QString& path) {
  const std::optional<QByteArray> bytes = BoundedFile::read(path, BoundedFile::kStoreFileLimit);
  if (!bytes || !Utf8::isValid(*bytes)) return std::nullopt;
  return QString::fromUtf8(*bytes);
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
  AtomicFileWriter::Options options;
  options.createFolder = false;
  options.keepExistingMode = true;
  return AtomicFileWriter::write(path, bytes, options);
}

struct EventLineSize {
  qsizetype characters;
  bool endsInCarriageReturn;
};

EventLineSize measuredEventLine(const QString& line) { return {Graphemes::count(line), line.endsWith(u'\r')}; }

// The characters of lines joined by line feeds, summed from each line's own count: a character
// never spans a line feed, and each line feed adds one, except after a carriage return, with
// which it is one character.
class EventsJoinedLength {
 public:
  void add(const EventLineSize& line) {
    if (any_ && !previousCarriageReturn_) ++total_;
    total_ += line.characters;
    previousCarriageReturn_ = line.endsInCarriageReturn;
    any_ = true;
  }
  qsizetype total() const { return total_; }

 private:
  qsizetype total_ = 0;
  bool any_ = false;
  bool previousCarriageReturn_ = false;
};

// Keeps the four template lines, one marker, and the newest lines within the bounds.
QStringList trimmedEvents(const QStringList& lines) {
  const QStringList head = lines.mid(0, 4);
  QStringList rest = lines.mid(4);
  // Markers of earlier trims (with the empty line before each) go, so only one is ever kept.
  QStringList kept;
  for (qsizetype i = 0; i < rest.size(); ++i) {
    if (rest[i] == kEventsMarker) {
      if (!kept.isEmpty() && kept.last().isEmpty()) kept.removeLast();
      continue;
    }
    kept.append(rest[i]);
  }
  QStringList tail = kept.mid(qMax<qsizetype>(0, kept.size() - 295));
  // Each line is measured once, however many times the tail is cut.
  std::vector<EventLineSize> headSizes, tailSizes;
  for (const QString& line : head) headSizes.push_back(measuredEventLine(line));
  for (const QString& line : tail) tailSizes.push_back(measuredEventLine(line));
  qsizetype cut = 0;  // lines dropped from the front of the tail
  const auto joinedLength = [&] {
    EventsJoinedLength length;
    for (const EventLineSize& line : headSizes) length.add(line);
    for (size_t i = static_cast<size_t>(cut); i < tailSizes.size(); ++i) length.add(tailSizes[i]);
    return length.total();
  };
  while (tail.size() - cut > 10 && joinedLength() > GroupDocuments::kMaxCharacters) cut += (tail.size() - cut) / 10;
  return head + QStringList{QString(), kEventsMarker} + tail.mid(cut);
}

}  // namespace

QString GroupDocuments::path(GroupDoc doc, const QString& groupId) const {
  const QString folder = groupFolder(root_, groupId);
  return folder.isEmpty() ? QString() : folder + u'/' + GroupDocs::fileName(doc);
}

QString GroupDocuments::stamp() const { return IsoDate::format(clock_()); }

void GroupDocuments::seed(const QString& groupId) const {
  const QString folder = groupFolder(root_, groupId);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  for (GroupDoc doc : GroupDocs::all) {
    const QString file = path(doc, groupId);
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
      writeWhole(file, GroupDocs::seedText(doc).toUtf8());
  }
}

bool GroupDocuments::isPristine(const QString& groupId) const {
  if (groupFolder(root_, groupId).isEmpty()) return true;
  for (GroupDoc doc : GroupDocs::all) {
    const QString text = readUtf8(path(doc, groupId)).value_or(QString());
    if (text.isEmpty() || text == GroupDocs::seedText(doc)) continue;
    if (!GroupDocs::legacySeedText(doc).contains(text)) return false;
  }
  return true;
}

bool GroupDocuments::append(const QString& file, const QByteArray& bytes) const {
  const QByteArray native = QFile::encodeName(file);
  int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  // Only a document that does not exist yet is made, with the note alone; any other failure
  // drops the note rather than replace what is there.
  if (fd < 0 && errno == ENOENT) fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += n;
  }
  const bool closed = ::close(fd) == 0;
  return written == bytes.size() && closed;
}

bool GroupDocuments::write(GroupDoc doc, const QString& groupId, const QString& text,
                           const QString& author) const {
  const QString file = path(doc, groupId);
  if (file.isEmpty()) return false;
  if (GroupDocs::isAppendOnly(doc)) {
    const QString note = QStringLiteral("\n## ") + stamp() + QStringLiteral(" \u2014 ") + author +
                         QStringLiteral("\n\n") + text + u'\n';
    return append(file, note.toUtf8());
  }
  const QString whole = QStringLiteral("<!-- last writer: ") + author + QStringLiteral(" at ") + stamp() +
                        QStringLiteral(" -->\n\n") + text;
  return writeWhole(file, whole.toUtf8());
}

QString GroupDocuments::read(GroupDoc doc, const QString& groupId) const {
  const QString file = path(doc, groupId);
  if (file.isEmpty()) return {};
  const QString text = readUtf8(file).value_or(QString());
  const std::vector<qsizetype> bounds = Graphemes::boundaries(text);
  const qsizetype count = static_cast<qsizetype>(bounds.size()) - 1;
  if (count <= kMaxCharacters) return text;
  return QStringLiteral("\u2026(truncated)\n") + text.mid(bounds[static_cast<size_t>(count - kMaxCharacters)]);
}

bool GroupDocuments::recordEvent(const QString& text, const QString& groupId) const {
  const QString file = path(GroupDoc::events, groupId);
  if (file.isEmpty() || !QFileInfo(groupFolder(root_, groupId)).isDir()) return false;
  QString content;
  if (QFileInfo::exists(file)) {
    const auto existing = readUtf8(file);
    // A log that cannot be read as text is left as it is rather than started again.
    if (!existing) return false;
    content = *existing;
  }
  if (content.isEmpty()) content = GroupDocs::seedText(GroupDoc::events);
  const QString line = QStringLiteral("- ") + clock_().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                       QStringLiteral(" \u2014 ") + text;
  if (content.contains(line)) return false;
  const QString appended = content + u'\n' + line;
  const QStringList lines = appended.split(u'\n');
  // A text is never more characters than UTF-16 units, so a short one needs no counting.
  const bool tooLong = appended.size() > kMaxCharacters && Graphemes::count(appended) > kMaxCharacters;
  if (lines.size() <= kMaxEventLines && !tooLong) return writeWhole(file, appended.toUtf8());
  return writeWhole(file, trimmedEvents(lines).join(u'\n').toUtf8());
}
