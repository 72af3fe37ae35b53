// Builds the activity report of a range from what this machine recorded, as the phone monitor
// builds it (no groups, no live names), and prints its totals, rows, out-of-scope rows and days,
// one line each. Reads only the activity log, the time box of report.json and the agent's
// transcripts.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <cstdio>

#include "report/activity_log.h"
#include "report/report_builder.h"
#include "report/report_prefs.h"
#include "report/report_prefs_file.h"
#include "report_probe_lines.h"
#include "usage/usage_log_scanner.h"

namespace {

std::optional<double> probeMoment(const QString& text) {
  QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!moment.isValid()) moment = QDateTime::fromString(text, Qt::ISODate);
  if (!moment.isValid()) return std::nullopt;
  return static_cast<double>(moment.toMSecsSinceEpoch()) / 1000.0;
}

TimeboxSpec storedTimebox() {
  QFile file(ReportPrefs::defaultPath());
  if (!file.open(QIODevice::ReadOnly)) return TimeboxSpec::standard();
  return ReportPrefsFile::decode(file.readAll()).value_or(TimeboxSpec::standard());
}

QDateTime probeUtc(double seconds) { return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000), Qt::UTC); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Prints the activity report of a range."));
  parser.addHelpOption();
  const QCommandLineOption preset(QStringLiteral("preset"),
                                  QStringLiteral("today, yesterday, thisWeek, last7 or thisMonth (default today)."),
                                  QStringLiteral("NAME"));
  const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("Start of a custom range (ISO 8601)."), QStringLiteral("ISO"));
  const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("End of a custom range (ISO 8601)."), QStringLiteral("ISO"));
  const QCommandLineOption search(QStringLiteral("search"), QStringLiteral("Search text."), QStringLiteral("TEXT"));
  const QCommandLineOption project(QStringLiteral("project"), QStringLiteral("Only this project."), QStringLiteral("P"));
  const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("Only sessions of this model."), QStringLiteral("M"));
  const QCommandLineOption onlyWithWork(QStringLiteral("only-with-work"), QStringLiteral("Only sessions that worked."));
  const QCommandLineOption noUnscoped(QStringLiteral("no-unscoped"), QStringLiteral("Leave out the sessions only seen."));
  parser.addOptions({preset, from, to, search, project, model, onlyWithWork, noUnscoped});
  parser.process(app);

  ReportFilters filters;
  if (parser.isSet(from) || parser.isSet(to)) {
    const std::optional<double> start = probeMoment(parser.value(from));
    const std::optional<double> end = probeMoment(parser.value(to));
    if (!start || !end || *end < *start) {
      std::fprintf(stderr, "report-probe: --from and --to take ISO 8601 times, the end not before the start\n");
      return 2;
    }
    filters.preset = ReportRangePreset::custom;
    filters.customRange = DateInterval{*start, *end};
  } else if (parser.isSet(preset)) {
    const auto chosen = ReportRangePresets::kRaw.find(QStringView(parser.value(preset)));
    if (!chosen || *chosen == ReportRangePreset::custom) {
      std::fprintf(stderr, "report-probe: --preset is one of today, yesterday, thisWeek, last7, thisMonth\n");
      return 2;
    }
    filters.preset = *chosen;
  }
  filters.search = parser.value(search);
  if (parser.isSet(project)) filters.project = parser.value(project);
  if (parser.isSet(model)) filters.model = parser.value(model);
  filters.onlyWithWork = parser.isSet(onlyWithWork);
  filters.showUnscoped = !parser.isSet(noUnscoped);

  const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
  const DateInterval range = filters.range(now);
  const ActivityEvents events = ActivityLog().events(range.start, range.end);
  UsageLogScanner scanner;
  scanner.scan(std::nullopt);
  const QDateTime since = probeUtc(range.start);
  const UsageAggregates aggregates = scanner.aggregates(since, 100'000);
  qint64 hits = 0;
  for (const QDateTime& hit : scanner.ceilingHits())
    if (range.contains(static_cast<double>(hit.toMSecsSinceEpoch()) / 1000.0)) ++hits;
  const ReportSnapshot snapshot =
      ReportBuilder::build(events, scanner.summaries(since), {}, {}, filters, storedTimebox(), ReportCalendar::current(),
                           now, aggregates.windows, hits, std::nullopt);
  for (const QByteArray& line : ReportProbeLines::lines(snapshot)) std::printf("%s\n", line.constData());
  return 0;
}
