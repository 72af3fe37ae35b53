#include "report/report_prefs_file.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "kit/ordered_json_writer.h"

namespace ReportPrefsFile {

std::optional<TimeboxSpec> decode(const QByteArray& bytes) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonValue box = document.object().value(QStringLiteral("timebox"));
  if (!box.isObject()) return std::nullopt;
  return TimeboxSpec::decode(box.toObject());
}

QByteArray encode(const TimeboxSpec& timebox) { return OrderedJsonWriter().raw("timebox", timebox.encode()).finish(); }

}  // namespace ReportPrefsFile
