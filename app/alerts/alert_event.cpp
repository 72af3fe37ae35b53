#include "alerts/alert_event.h"

#include <simdjson.h>

#include "kit/text/iso_date.h"
#include "kit/ordered_json_writer.h"

namespace {

using simdjson::dom::element;

std::optional<std::string_view> alertText(const simdjson::dom::object& object, const char* key) {
  std::string_view text;
  if (object[key].get_string().get(text) != simdjson::SUCCESS) return std::nullopt;
  return text;
}

std::optional<QDateTime> alertDate(std::string_view text) {
  return IsoDate::parse(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

// Exactly the 36-character form, either case (QUuid alone also takes braces).
std::optional<QUuid> alertId(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  const QUuid id = QUuid::fromString(QLatin1StringView(text.data(), 36));
  if (id.isNull()) return std::nullopt;
  return id;
}

// simdjson checks the whole line is UTF-8 as it parses.
std::optional<AlertEvent> decodeAlertLine(simdjson::dom::parser& parser, QByteArrayView line) {
  simdjson::dom::object object;
  if (parser.parse(line.data(), static_cast<size_t>(line.size())).get_object().get(object) != simdjson::SUCCESS)
    return std::nullopt;
  const std::optional<std::string_view> id = alertText(object, "id");
  const std::optional<std::string_view> at = alertText(object, "at");
  const std::optional<std::string_view> kind = alertText(object, "kind");
  const std::optional<std::string_view> message = alertText(object, "message");
  if (!id || !at || !kind || !message) return std::nullopt;
  const std::optional<QUuid> uuid = alertId(*id);
  const std::optional<QDateTime> moment = alertDate(*at);
  const std::optional<AlertKind> knownKind = AlertKinds::kRaw.find(*kind);
  if (!uuid || !moment || !knownKind) return std::nullopt;
  AlertEvent event{*uuid, *moment, *knownKind,
                   QString::fromUtf8(message->data(), static_cast<qsizetype>(message->size())), std::nullopt};
  element readAt;
  const simdjson::error_code found = object["readAt"].get(readAt);
  if (found == simdjson::NO_SUCH_FIELD || (found == simdjson::SUCCESS && readAt.is_null())) return event;
  std::string_view readText;
  if (found != simdjson::SUCCESS || readAt.get_string().get(readText) != simdjson::SUCCESS) return std::nullopt;
  event.readAt = alertDate(readText);
  if (!event.readAt) return std::nullopt;
  return event;
}

}  // namespace

QByteArray AlertEvent::toJsonLine() const {
  OrderedJsonWriter writer;
  writer.text("id", id.toString(QUuid::WithoutBraces).toUpper());
  writer.text("at", IsoDate::format(at));
  writer.word("kind", AlertKinds::kRaw.raw(kind));
  writer.text("message", message);
  if (readAt) writer.text("readAt", IsoDate::format(*readAt));
  return writer.finish();
}

std::optional<AlertEvent> AlertEvent::fromJsonLine(QByteArrayView line) {
  simdjson::dom::parser parser;
  return decodeAlertLine(parser, line);
}

QList<AlertEvent> AlertEvent::parseFile(QByteArrayView bytes, int* skipped) {
  QList<AlertEvent> events;
  if (skipped) *skipped = 0;
  events.reserve(bytes.count('\n') + 1);
  simdjson::dom::parser parser;
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    if (end > start) {
      if (std::optional<AlertEvent> event = decodeAlertLine(parser, bytes.sliced(start, end - start)))
        events << std::move(*event);
      else if (skipped)
        ++*skipped;
    }
    start = end + 1;
  }
  return events;
}

QByteArray AlertEvent::fileBytes(const QList<AlertEvent>& events) {
  QByteArray bytes;
  for (const AlertEvent& event : events) bytes += event.toJsonLine() + '\n';
  return bytes;
}
