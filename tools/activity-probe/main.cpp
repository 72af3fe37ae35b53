// Prints the activity log as the recorder and the report read it: the month files, the start-up
// anchor, and the records of a range (by default the last 24 hours), one record a line.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cstdio>

#include "report/activity_log.h"
#include "report/activity_record_writer.h"
#include "kit/ordered_json_writer.h"

namespace {

std::optional<double> parseMoment(const QString& text) {
  QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!moment.isValid()) moment = QDateTime::fromString(text, Qt::ISODate);
  if (!moment.isValid()) return std::nullopt;
  return static_cast<double>(moment.toMSecsSinceEpoch()) / 1000.0;
}

QByteArray shown(double moment) {
  return QDateTime::fromMSecsSinceEpoch(std::llround(moment * 1000.0)).toString(Qt::ISODateWithMs).toUtf8();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Prints the activity log's month files, anchor and records."));
  parser.addHelpOption();
  const QCommandLineOption since(QStringLiteral("since"), QStringLiteral("Start of the range (ISO 8601, local time)."), QStringLiteral("ISO"));
  const QCommandLineOption until(QStringLiteral("until"), QStringLiteral("End of the range (ISO 8601, local time)."), QStringLiteral("ISO"));
  const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("The activity folder (default ~/.ambrel/activity)."),
                                  QStringLiteral("PATH"));
  parser.addOptions({since, until, folder});
  parser.process(app);

  const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
  const std::optional<double> from = parser.isSet(since) ? parseMoment(parser.value(since)) : std::optional(now - 86400);
  const std::optional<double> to = parser.isSet(until) ? parseMoment(parser.value(until)) : std::optional(now);
  if (!from || !to) {
    std::fprintf(stderr, "activity-probe: --since and --until take ISO 8601 times such as 2026-03-14T09:00\n");
    return 2;
  }
  const ActivityLog log(parser.isSet(folder) ? parser.value(folder) : ActivityLog::defaultDirectory());
  std::printf("folder %s\n", qPrintable(log.directory()));
  for (const QString& file : log.allFiles())
    std::printf("file %s %lld bytes\n", qPrintable(QFileInfo(file).fileName()), static_cast<long long>(QFileInfo(file).size()));
  const std::optional<double> anchor = log.lastAnchorOnDisk();
  if (anchor)
    std::printf("anchor %s (%s)\n", shown(*anchor).constData(), OrderedJsonWriter::shortestNumber(*anchor).constData());
  else
    std::printf("anchor none\n");
  const ActivityEvents events = log.events(*from, *to);
  std::printf("records from %s to %s: %lld\n", shown(*from).constData(), shown(*to).constData(),
              static_cast<long long>(events.size()));
  for (const ActivityEvent& event : events)
    if (const auto line = ActivityRecordWriter::write(event)) std::printf("%s\n", line->constData());
  return 0;
}
