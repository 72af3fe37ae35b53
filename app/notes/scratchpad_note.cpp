#include "notes/scratchpad_note.h"

#include <QJsonArray>

#include "kit/text/iso_date.h"
#include "kit/json_fields.h"

QJsonObject ScratchpadNote::toJson() const {
  return {{"id", id},
          {"title", title},
          {"cwd", cwd},
          {"updatedAt", IsoDate::format(updatedAt)},
          {"chars", static_cast<double>(chars)},
          {"topHeadings", QJsonArray::fromStringList(topHeadings)}};
}

std::optional<ScratchpadNote> ScratchpadNote::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  const QJsonValue id = o.value("id"), title = o.value("title"), cwd = o.value("cwd");
  if (!id.isString() || !title.isString() || !cwd.isString()) return std::nullopt;
  const auto updatedAt = IsoDate::parse(o.value("updatedAt").toString());
  const auto chars = JsonFields::wholeNumber(o, "chars");
  const auto headings = JsonFields::strings(o, "topHeadings");
  if (!o.value("updatedAt").isString() || !updatedAt || !chars || *chars < 0 || !headings) return std::nullopt;
  return ScratchpadNote{id.toString(), title.toString(), cwd.toString(), *updatedAt, *chars, *headings};
}
