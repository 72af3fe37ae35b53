#include "tendrel/tendrel_record.h"

#include <cstdio>

#include "kit/ordered_json_writer.h"

namespace {

// "2026-03-01T10:00:07Z" from the instant's milliseconds: QDateTime's formatting costs more than
// the rest of a record line, and a first pass formats hundreds of thousands.
QString isoWholeSeconds(const QDateTime& at) {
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
  char text[96];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(ofDay / 3600),
                static_cast<long long>(ofDay / 60 % 60), static_cast<long long>(ofDay % 60));
  return QString::fromLatin1(text);
}

}  // namespace

std::optional<QByteArray> TendrelRecord::encode() const {
  OrderedJsonWriter json;
  json.integer("v", v)
      .text("at", isoWholeSeconds(at))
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
  QByteArray bytes = json.finish();
  if (!json.ok()) return std::nullopt;
  return bytes;
}
