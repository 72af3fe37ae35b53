#include "sessions/notes/scratchpad_note.h"

#include <QJsonArray>
#include <cmath>

#include "support/kit/iso_date.h"

namespace {

std::optional<QStringList> noteStrings(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  QStringList out;
  for (const QJsonValue& item : value.toArray()) {
    if (!item.isString()) return std::nullopt;
    out.append(item.toString());
  }
  return out;
}

// A JSON number that is a whole, non-negative count.
std::optional<qsizetype> noteCount(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (number < 0 || number > 9.0e15 || std::floor(number) != number) return std::nullopt;
  return static_cast<qsizetype>(number);
}

}  // namespace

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
  const auto chars = noteCount(o.value("chars"));
  const auto headings = noteStrings(o.value("topHeadings"));
  if (!o.value("updatedAt").isString() || !updatedAt || !chars || !headings) return std::nullopt;
  return ScratchpadNote{id.toString(), title.toString(), cwd.toString(), *updatedAt, *chars, *headings};
}
