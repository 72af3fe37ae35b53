#include "tendrel/tendrel_record.h"

#include "kit/ordered_json_writer.h"

std::optional<QByteArray> TendrelRecord::encode() const {
  QDateTime seconds = at.toUTC();
  seconds.setTime(QTime(seconds.time().hour(), seconds.time().minute(), seconds.time().second()));
  OrderedJsonWriter json;
  json.integer("v", v)
      .text("at", seconds.toString(Qt::ISODate))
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
