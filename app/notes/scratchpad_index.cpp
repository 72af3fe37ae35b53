#include "notes/scratchpad_index.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <climits>

#include "kit/text/iso_date.h"
#include "kit/json_fields.h"

namespace {

bool sameWholeSeconds(const QDateTime& a, const QDateTime& b) {
  return IsoDate::wholeSeconds(a) == IsoDate::wholeSeconds(b);
}

bool sameEntry(const ScratchpadIndex::Entry& a, const ScratchpadIndex::Entry& b) {
  return a.noteId == b.noteId && a.sessionId == b.sessionId && a.sessionName == b.sessionName &&
         a.cwd == b.cwd && a.chars == b.chars && sameWholeSeconds(a.updatedAt, b.updatedAt) &&
         a.headings == b.headings && a.live == b.live;
}

std::optional<QDateTime> indexDate(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  return IsoDate::parse(value.toString());
}

std::optional<ScratchpadIndex::Entry> entryFromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  for (const char* key : {"noteId", "sessionId", "sessionName", "cwd"})
    if (!o.value(QLatin1String(key)).isString()) return std::nullopt;
  const auto chars = JsonFields::wholeNumber(o, "chars");
  const auto updatedAt = indexDate(o.value("updatedAt"));
  const auto headings = JsonFields::strings(o, "headings");
  const QJsonValue live = o.value("live");
  if (!chars || *chars < 0 || !updatedAt || !headings || !live.isBool()) return std::nullopt;
  return ScratchpadIndex::Entry{o.value("noteId").toString(), o.value("sessionId").toString(),
                                o.value("sessionName").toString(), o.value("cwd").toString(),
                                static_cast<qsizetype>(*chars), *updatedAt, *headings, live.toBool()};
}

}  // namespace

bool ScratchpadIndex::sameContent(const std::optional<ScratchpadIndex>& other) const {
  if (!other || other->version != version || other->notes.size() != notes.size()) return false;
  for (size_t i = 0; i < notes.size(); ++i)
    if (!sameEntry(notes[i], other->notes[i])) return false;
  return true;
}

QJsonObject ScratchpadIndex::toJson() const {
  QJsonArray entries;
  for (const Entry& e : notes) {
    entries.append(QJsonObject{{"noteId", e.noteId},
                               {"sessionId", e.sessionId},
                               {"sessionName", e.sessionName},
                               {"cwd", e.cwd},
                               {"chars", static_cast<double>(e.chars)},
                               {"updatedAt", IsoDate::format(e.updatedAt)},
                               {"headings", QJsonArray::fromStringList(e.headings)},
                               {"live", e.live}});
  }
  return {{"version", version}, {"updatedAt", IsoDate::format(updatedAt)}, {"notes", entries}};
}

QByteArray ScratchpadIndex::encoded() const { return QJsonDocument(toJson()).toJson(QJsonDocument::Indented); }

std::optional<ScratchpadIndex> ScratchpadIndex::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  const auto version = JsonFields::wholeNumber(o, "version");
  const auto updatedAt = indexDate(o.value("updatedAt"));
  if (!version || *version < INT_MIN || *version > INT_MAX || !updatedAt || !o.value("notes").isArray())
    return std::nullopt;
  ScratchpadIndex index;
  index.version = static_cast<int>(*version);
  index.updatedAt = *updatedAt;
  for (const QJsonValue& item : o.value("notes").toArray()) {
    const auto entry = entryFromJson(item);
    if (!entry) return std::nullopt;
    index.notes.push_back(*entry);
  }
  return index;
}

std::optional<ScratchpadIndex> ScratchpadIndex::decode(const QByteArray& bytes) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return fromJson(doc.object());
}
