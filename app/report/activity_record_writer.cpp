#include "report/activity_record_writer.h"

#include "kit/ordered_json_writer.h"

namespace ActivityRecordWriter {

std::optional<QByteArray> write(const ActivityEvent& e) {
  OrderedJsonWriter json;
  json.integer("v", e.version).text("k", e.rawKind);
  if (e.at) json.number("at", *e.at);
  if (e.sessionId) json.text("sid", *e.sessionId);
  if (e.pid) json.integer("pid", *e.pid);
  if (e.cwd) json.text("cwd", *e.cwd);
  if (e.name) json.text("name", *e.name);
  if (e.rawPhase) json.text("ph", *e.rawPhase);
  if (e.source) json.word("src", ActivitySources::kRaw.raw(*e.source));
  if (e.from) json.number("from", *e.from);
  if (e.to) json.number("to", *e.to);
  if (e.why) json.word("why", ActivityEvent::kGapReasons.raw(*e.why));
  if (e.cockpitState) json.word("st", ActivityEvent::kCockpitStates.raw(*e.cockpitState));
  if (e.decisionOpen) json.boolean("open", *e.decisionOpen);
  if (e.tool) json.text("tool", *e.tool);
  if (!json.ok()) return std::nullopt;
  return json.finish();
}

}  // namespace ActivityRecordWriter
