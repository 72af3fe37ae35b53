#include "fleet/fleet_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimeZone>
#include <cmath>

#include "kit/text/iso_date.h"
#include "kit/ordered_json_writer.h"

namespace {

QDateTime dateOfSeconds(double seconds) {
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(seconds * 1000.0)), QTimeZone::utc());
}

std::optional<QByteArray> totalsJson(const LiveTotals& totals, const FleetDateCodec& dates) {
  OrderedJsonWriter writer;
  writer.number("working", totals.working);
  writer.number("awaitingHuman", totals.awaitingHuman);
  writer.number("idle", totals.idle);
  writer.number("unobserved", totals.unobserved);
  if (totals.since) writer.raw("since", dates.write(dateOfSeconds(*totals.since)));
  if (totals.current) writer.word("current", ReportBands::kRaw.raw(*totals.current));
  if (!writer.ok()) return std::nullopt;
  return writer.finish();
}

// Reads one row; a failure names the key at fault.
class RowReader {
 public:
  RowReader(const QJsonObject& object, const FleetDateCodec& dates) : object_(object), dates_(dates) {}

  std::optional<FleetRow> read(QString* error);

 private:
  // The value, or nothing when it is missing or null.
  std::optional<QJsonValue> present(const char* key) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    return value;
  }
  bool fail(const char* key) {
    if (failedKey_.isEmpty()) failedKey_ = QLatin1String(key);
    return false;
  }
  bool text(const char* key, QString& out, bool required);
  bool optionalText(const char* key, std::optional<QString>& out);
  bool number(const char* key, double& out);
  bool optionalNumber(const char* key, std::optional<double>& out);
  template <typename E, std::size_t N>
  bool word(const char* key, const RawValueTable<E, N>& table, std::optional<E>& out);

  const QJsonObject& object_;
  const FleetDateCodec& dates_;
  QString failedKey_;
};

bool RowReader::text(const char* key, QString& out, bool required) {
  const std::optional<QJsonValue> value = present(key);
  if (!value) return !required || fail(key);
  if (!value->isString()) return fail(key);
  out = value->toString();
  return true;
}

bool RowReader::optionalText(const char* key, std::optional<QString>& out) {
  QString value;
  if (!text(key, value, false)) return false;
  if (present(key)) out = value;
  return true;
}

bool RowReader::number(const char* key, double& out) {
  const std::optional<QJsonValue> value = present(key);
  if (!value || !value->isDouble()) return fail(key);
  out = value->toDouble();
  return true;
}

bool RowReader::optionalNumber(const char* key, std::optional<double>& out) {
  if (!present(key)) return true;
  double value = 0;
  if (!number(key, value)) return false;
  out = value;
  return true;
}

template <typename E, std::size_t N>
bool RowReader::word(const char* key, const RawValueTable<E, N>& table, std::optional<E>& out) {
  const std::optional<QJsonValue> value = present(key);
  if (!value) return true;
  if (!value->isString()) return fail(key);
  out = table.find(QStringView(value->toString()));
  return out.has_value() || fail(key);
}

std::optional<FleetRow> RowReader::read(QString* error) {
  FleetRow row;
  QString cardId;
  std::optional<FleetState> state;
  std::optional<AgentHarness> harness;
  bool ok = text("cardId", cardId, true) && word("state", FleetStates::kRaw, state) && (state || fail("state")) &&
            text("name", row.name, true) && text("project", row.project, true) && number("cacheBarTTL", row.cacheBarTTL) &&
            optionalText("sessionId", row.sessionId) && optionalNumber("elapsed", row.elapsed) &&
            word("holder", FleetStates::kHolderRaw, row.holder) && optionalText("detail", row.detail) &&
            optionalText("groupHex", row.groupHex);
  if (ok) {
    row.cardId = cardId.size() == 36 ? QUuid::fromString(cardId) : QUuid();
    ok = !row.cardId.isNull() || fail("cardId");
  }
  if (ok && present("harness")) {
    harness = AgentHarnesses::fromJson(*present("harness"));
    ok = harness.has_value() || fail("harness");
    row.harness = harness;
  }
  if (ok && present("cacheBarArmedAt")) {
    row.cacheBarArmedAt = dates_.read(*present("cacheBarArmedAt"));
    ok = row.cacheBarArmedAt.has_value() || fail("cacheBarArmedAt");
  }
  if (ok && present("totals")) {
    const QJsonValue totals = *present("totals");
    if (totals.isObject())
      row.totals = LiveTotals::fromJson(totals.toObject(), [this](const QJsonValue& value) -> std::optional<double> {
        const std::optional<QDateTime> date = dates_.read(value);
        if (!date) return std::nullopt;
        return static_cast<double>(date->toMSecsSinceEpoch()) / 1000.0;
      });
    ok = row.totals.has_value() || fail("totals");
  }
  if (!ok) {
    if (error) *error = QStringLiteral("bad \"%1\" in a fleet row").arg(failedKey_);
    return std::nullopt;
  }
  row.state = *state;
  return row;
}

}  // namespace

FleetDateCodec FleetDateCodec::iso() {
  return FleetDateCodec{
      [](const QDateTime& date) {
        QByteArray out;
        OrderedJsonWriter::appendString(out, IsoDate::format(date));
        return out;
      },
      [](const QJsonValue& value) -> std::optional<QDateTime> {
        if (!value.isString()) return std::nullopt;
        return IsoDate::parse(value.toString());
      }};
}

namespace FleetJson {

std::optional<QByteArray> encodeRow(const FleetRow& row, const FleetDateCodec& dates) {
  OrderedJsonWriter writer;
  writer.text("cardId", row.cardId.toString(QUuid::WithoutBraces).toUpper());
  if (row.sessionId) writer.text("sessionId", *row.sessionId);
  writer.word("state", FleetStates::kRaw.raw(row.state));
  writer.text("name", row.name);
  writer.text("project", row.project);
  if (row.elapsed) writer.number("elapsed", *row.elapsed);
  if (row.holder) writer.word("holder", FleetStates::kHolderRaw.raw(*row.holder));
  if (row.detail) writer.text("detail", *row.detail);
  if (row.totals) {
    const std::optional<QByteArray> totals = totalsJson(*row.totals, dates);
    if (!totals) return std::nullopt;
    writer.raw("totals", *totals);
  }
  if (row.groupHex) writer.text("groupHex", *row.groupHex);
  if (row.harness) writer.text("harness", AgentHarnesses::rawValue(*row.harness));
  if (row.cacheBarArmedAt) writer.raw("cacheBarArmedAt", dates.write(*row.cacheBarArmedAt));
  writer.number("cacheBarTTL", row.cacheBarTTL);
  if (!writer.ok()) return std::nullopt;
  return writer.finish();
}

std::optional<QByteArray> encode(const FleetSnapshot& snapshot, const FleetDateCodec& dates) {
  // One buffer for the whole document: the panel and the phone encode the fleet every refresh.
  QByteArray out;
  out.reserve(16 + snapshot.rows.size() * 384);
  out += "{\"rows\":[";
  for (qsizetype i = 0; i < snapshot.rows.size(); ++i) {
    const std::optional<QByteArray> row = encodeRow(snapshot.rows[i], dates);
    if (!row) return std::nullopt;
    if (i > 0) out += ',';
    out += *row;
  }
  out += "]}";
  return out;
}

std::optional<FleetSnapshot> decode(const QJsonObject& object, const FleetDateCodec& dates, QString* error) {
  const QJsonValue rows = object.value(QLatin1String("rows"));
  if (!rows.isArray()) {
    if (error) *error = QStringLiteral("a fleet snapshot needs \"rows\", an array");
    return std::nullopt;
  }
  FleetSnapshot snapshot;
  for (const QJsonValue& value : rows.toArray()) {
    if (!value.isObject()) {
      if (error) *error = QStringLiteral("a fleet row is not an object");
      return std::nullopt;
    }
    const QJsonObject rowObject = value.toObject();
    std::optional<FleetRow> row = RowReader(rowObject, dates).read(error);
    if (!row) return std::nullopt;
    snapshot.rows << std::move(*row);
  }
  return snapshot;
}

std::optional<FleetRow> decodeRow(const QJsonObject& object, const FleetDateCodec& dates, QString* error) {
  return RowReader(object, dates).read(error);
}

std::optional<FleetSnapshot> decode(const QByteArray& json, const FleetDateCodec& dates, QString* error) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
    if (error) *error = QStringLiteral("a fleet snapshot is one JSON object");
    return std::nullopt;
  }
  return decode(document.object(), dates, error);
}

}  // namespace FleetJson
