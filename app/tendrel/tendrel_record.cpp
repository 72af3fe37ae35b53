#include "tendrel/tendrel_record.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "kit/ordered_json_writer.h"

namespace {

void putDigits(char* at, qint64 value, int width) {
  for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = char('0' + value % 10);
}

// "2026-03-01T10:00:07Z" from the instant's milliseconds: QDateTime's formatting costs more than
// the rest of a record line, and a first pass formats hundreds of thousands.
std::string_view isoWholeSeconds(const QDateTime& at, std::array<char, 96>& text) {
  const qint64 ms = at.toMSecsSinceEpoch();
  const qint64 seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  const qint64 days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  const qint64 ofDay = seconds - days * 86400;
  // Days since 1970 to a Gregorian date (the era-of-400-years computation).
  const qint64 z = days + 719468;
  const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
  const qint64 doe = z - era * 146097;
  const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const qint64 mp = (5 * doy + 2) / 153;
  const qint64 day = doy - (153 * mp + 2) / 5 + 1;
  const qint64 month = mp < 10 ? mp + 3 : mp - 9;
  const qint64 year = yoe + era * 400 + (month <= 2);
  if (year < 0 || year > 9999) {  // rare: printf's own form of a wider or negative year
    const int length = std::snprintf(text.data(), text.size(), "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                                     static_cast<long long>(year), static_cast<long long>(month),
                                     static_cast<long long>(day), static_cast<long long>(ofDay / 3600),
                                     static_cast<long long>(ofDay / 60 % 60), static_cast<long long>(ofDay % 60));
    return {text.data(), size_t(std::clamp(length, 0, int(text.size()) - 1))};
  }
  // Fixed positions of "YYYY-MM-DDTHH:MM:SSZ", filled without printf's format parsing.
  char* p = text.data();
  putDigits(p, year, 4);
  p[4] = '-';
  putDigits(p + 5, month, 2);
  p[7] = '-';
  putDigits(p + 8, day, 2);
  p[10] = 'T';
  putDigits(p + 11, ofDay / 3600, 2);
  p[13] = ':';
  putDigits(p + 14, ofDay / 60 % 60, 2);
  p[16] = ':';
  putDigits(p + 17, ofDay % 60, 2);
  p[19] = 'Z';
  return {p, 20};
}

}  // namespace

void TendrelRecord::writeFields(OrderedJsonWriter& json) const {
  std::array<char, 96> stamp{};
  // The stamp is ASCII digits and separators: nothing in it needs escaping.
  json.integer("v", v)
      .word("at", isoWholeSeconds(at, stamp))
      .text("session", session)
      .text("project", project)
      .text("model", model)
      .integer("input", input)
      .integer("output", output)
      .integer("cacheRead", cacheRead)
      .integer("write5m", write5m)
      .integer("write1h", write1h)
      .boolean("sub", sub);
  if (rateIn) json.number("rateIn", *rateIn);
  if (rateOut) json.number("rateOut", *rateOut);
  json.number("multRead", multRead).number("mult5m", mult5m).number("mult1h", mult1h);
  if (cost) json.number("cost", *cost);
  json.integer("prefix", prefix);
  if (id) json.text("id", *id);
}

std::optional<QByteArray> TendrelRecord::encode() const {
  OrderedJsonWriter json;
  writeFields(json);
  QByteArray bytes = json.finish();
  if (!json.ok()) return std::nullopt;
  return bytes;
}

bool TendrelRecord::appendLine(QByteArray& lines) const {
  const qsizetype before = lines.size();
  OrderedJsonWriter json(std::move(lines));
  writeFields(json);
  lines = json.finish();
  if (!json.ok()) {
    lines.truncate(before);
    return false;
  }
  lines.append('\n');
  return true;
}
