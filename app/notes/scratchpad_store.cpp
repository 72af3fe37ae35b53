#include "notes/scratchpad_store.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include "kit/bounded_file.h"
#include "kit/atomic_file_writer.h"
#include "kit/text/graphemes.h"
#include "kit/text/iso_date.h"
#include "kit/localization_manager.h"
#include "markdown/markdown_outline.h"
#include "kit/paths.h"
#include "kit/text/utf8.h"

namespace {

constexpr int kTopHeadingLimit = 12;

QString newNoteId() {
  return QStringLiteral("n-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
}

void setReason(QString* error, const QString& reason) {
  if (error) *error = reason;
}

QString badIdReason() { return localized(QStringLiteral("Scratchpad Error Bad Id")); }

}  // namespace

ScratchpadStore& ScratchpadStore::shared() {
  static ScratchpadStore* store = new ScratchpadStore(root());
  return *store;
}

std::optional<QString>& ScratchpadStore::rootOverride() {
  static std::optional<QString> value;
  return value;
}

QString ScratchpadStore::root() {
  if (rootOverride()) return *rootOverride();
  return Paths::stateFile(QStringLiteral("notes"));
}

ScratchpadStore::ScratchpadStore(const QString& root, QObject* parent) : QObject(parent), root_(root) {
  Paths::makePrivateDirectory(root_);
  load();
}

bool ScratchpadStore::isNoteId(const QString& id) {
  static const QRegularExpression pattern(QStringLiteral("^n-[0-9a-f]{8}$"));
  return pattern.match(id).hasMatch();
}

QString ScratchpadStore::fence(const QString& body) {
  qsizetype longest = 0;
  qsizetype current = 0;
  for (QChar c : body) {
    current = c == u'`' ? current + 1 : 0;
    longest = std::max(longest, current);
  }
  return QString(std::max<qsizetype>(3, longest + 1), u'`');
}

QString ScratchpadStore::notePath(const QString& noteId) const { return root_ + u'/' + noteId + QStringLiteral(".md"); }
QString ScratchpadStore::indexPath() const { return root_ + QStringLiteral("/index.json"); }

QString ScratchpadStore::mint(const QString& title, const QString& cwd) {
  QString id = newNoteId();
  while (notes_.count(id) || QFileInfo::exists(notePath(id))) id = newNoteId();
  const QString text = QStringLiteral("# ") + title.trimmed() + QStringLiteral("\n\n");
  writeFile(id, text, nullptr);
  setRecord({id, title, cwd, IsoDate::wholeSeconds(QDateTime::currentDateTimeUtc()), Graphemes::count(text), {}});
  return id;
}

ScratchpadStore::ReadState ScratchpadStore::readChecked(const QString& noteId, QString* text,
                                                        QString* error) const {
  text->clear();
  if (!isNoteId(noteId)) {
    setReason(error, badIdReason());
    return ReadState::unreadable;
  }
  QFile file(notePath(noteId));
  if (!file.exists()) return ReadState::missing;
  if (!BoundedFile::openRegular(file)) {
    setReason(error, file.errorString());
    return ReadState::unreadable;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    setReason(error, file.errorString());
    return ReadState::unreadable;
  }
  if (!Utf8::isValid(bytes)) {
    setReason(error, localized(QStringLiteral("Scratchpad Error Not Utf8")));
    return ReadState::unreadable;
  }
  *text = QString::fromUtf8(bytes);
  return ReadState::ok;
}

QString ScratchpadStore::read(const QString& noteId) const {
  QString text;
  readChecked(noteId, &text, nullptr);
  return text;
}

std::shared_ptr<const ScratchpadText> ScratchpadStore::prepared(const QString& noteId) const {
  // The stamp is taken before the read: a change during the read gives a new stamp next time.
  const FileStamp stamp = isNoteId(noteId) ? FileStamp::of(notePath(noteId)) : FileStamp{};
  if (const auto kept = prepared_.find(noteId); kept != prepared_.end()) {
    if (stamp.present && kept->second.stamp == stamp) {
      kept->second.lastUse = ++preparedUses_;
      return kept->second.text;
    }
    prepared_.erase(kept);
  }
  auto made = std::make_shared<const ScratchpadText>(read(noteId));
  if (!stamp.settled(FileStamp::nowNs())) return made;
  if (prepared_.size() >= kPreparedNotes)
    prepared_.erase(std::min_element(prepared_.begin(), prepared_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    }));
  prepared_[noteId] = {stamp, made, ++preparedUses_};
  return made;
}

bool ScratchpadStore::writeFile(const QString& noteId, const QString& text, QString* error) {
  const QString path = notePath(noteId);
  // A note the user made read-only stays as it is: the atomic rename would otherwise replace it.
  const QFileInfo existing(path);
  if (existing.exists() && !(existing.permissions() & QFileDevice::WriteOwner)) {
    setReason(error, localized(QStringLiteral("Scratchpad Error Read Only")));
    return false;
  }
  AtomicFileWriter::Options options;
  options.keepExistingMode = true;
  return AtomicFileWriter::write(path, text.toUtf8(), options, error);
}

bool ScratchpadStore::write(const QString& noteId, const QString& text, const QString& fallbackTitle,
                            QString* error) {
  if (!isNoteId(noteId)) {
    setReason(error, badIdReason());
    return false;
  }
  if (!writeFile(noteId, text, error)) return false;
  const std::vector<MarkdownHeading> headings = MarkdownOutline::headings(text);
  QStringList top;
  for (const MarkdownHeading& h : headings)
    if (h.level <= 2 && top.size() < kTopHeadingLimit) top.append(h.title);
  const auto current = notes_.find(noteId);
  ScratchpadNote note;
  note.id = noteId;
  note.title = headings.empty() ? fallbackTitle : headings.front().title;
  note.cwd = current == notes_.end() ? QString() : current->second.cwd;
  note.updatedAt = IsoDate::wholeSeconds(QDateTime::currentDateTimeUtc());
  note.chars = Graphemes::count(text);
  note.topHeadings = top;
  setRecord(note);
  Q_EMIT noteWritten(noteId);
  return true;
}

std::optional<QString> ScratchpadStore::appendSection(const QString& title, const QString& body,
                                                      const std::optional<QString>& comment,
                                                      const QString& noteId, QString* error) {
  QString current;
  // An unreadable note is never rebuilt from an empty start: that would erase its text.
  if (readChecked(noteId, &current, error) == ReadState::unreadable) return std::nullopt;
  QSet<QString> taken;
  for (const MarkdownHeading& h : MarkdownOutline::headings(current)) taken.insert(h.title);
  const QString used = MarkdownOutline::uniqueTitle(title, taken);
  const QString marks = fence(body);

  QString section;
  if (!current.isEmpty() && !current.endsWith(u'\n')) section += u'\n';
  section += QStringLiteral("\n## ") + used + u'\n';
  const QString note = comment ? comment->trimmed() : QString();
  if (!note.isEmpty()) section += u'\n' + note + u'\n';
  section += u'\n' + marks + QStringLiteral("text\n") + body + u'\n' + marks + u'\n';

  const auto record = notes_.find(noteId);
  const QString fallback = record == notes_.end() ? used : record->second.title;
  if (!write(noteId, current + section, fallback, error)) return std::nullopt;
  return used;
}

bool ScratchpadStore::deleteNote(const QString& noteId) {
  if (!isNoteId(noteId)) return false;
  QFile::remove(notePath(noteId));
  prepared_.erase(noteId);
  if (notes_.erase(noteId) != 0) Q_EMIT notesChanged();
  persist();
  return true;
}

void ScratchpadStore::setRecord(const ScratchpadNote& note) {
  const auto found = notes_.find(note.id);
  const bool changed = found == notes_.end() || !(found->second == note);
  notes_[note.id] = note;
  persist();
  if (changed) Q_EMIT notesChanged();
}

void ScratchpadStore::load() {
  const std::optional<QByteArray> bytes = BoundedFile::readStoreSettingAside(indexPath(), BoundedFile::kStoreFileLimit);
  if (!bytes) return;
  const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
  if (!doc.isArray()) return;
  std::map<QString, ScratchpadNote> loaded;
  for (const QJsonValue& value : doc.array()) {
    const auto note = ScratchpadNote::fromJson(value);
    if (!note) return;  // one bad entry makes the whole file unreadable
    // An id that names no note file, or one listed twice (the first is kept), is passed over.
    if (!isNoteId(note->id) || loaded.count(note->id)) continue;
    if (QFileInfo::exists(notePath(note->id))) loaded.emplace(note->id, *note);
  }
  notes_ = std::move(loaded);
}

void ScratchpadStore::persist() {
  QJsonArray array;
  for (const auto& [id, note] : notes_) array.append(note.toJson());  // the map keeps id order
  AtomicFileWriter::write(indexPath(), QJsonDocument(array).toJson(QJsonDocument::Indented));
}
