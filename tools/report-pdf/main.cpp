// Writes the activity report of a period as the Report tab exports it: the report store loads
// the activity log, the transcripts' usage and the work groups of this HOME, then the export lays
// the report out and writes the PDF with its progress.
#include <QCommandLineParser>
#include <QDateTime>
#include <QEventLoop>
#include <QGuiApplication>

#include <cstdio>

#include "groups/work_group_store.h"
#include "report/activity_log.h"
#include "report/report_range_preset.h"
#include "report/report_store.h"
#include "report/view/report_export.h"
#include "usage/usage_log_scanner.h"

namespace {

QDateTime toolUtc(double seconds) { return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000), Qt::UTC); }

// The store's inputs read synchronously from this HOME's files.
ReportInputs localInputs(std::shared_ptr<UsageLogScanner> scanner, std::shared_ptr<WorkGroupStore> groups) {
  ReportInputs inputs;
  inputs.events = [](double since, double until, QObject*, std::function<void(const ActivityEvents&)> done) {
    done(ActivityLog().events(since, until));
  };
  inputs.summaries = [scanner](double since, QObject*, std::function<void(QList<SessionSummary>)> done) {
    done(scanner->summaries(toolUtc(since)));
  };
  inputs.aggregates = [scanner](double since, int limit, QObject*, std::function<void(UsageAggregates)> done) {
    done(scanner->aggregates(toolUtc(since), limit));
  };
  inputs.groups = [groups] { return groups->groups(); };
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Writes the activity report of a period as a PDF."));
  parser.addHelpOption();
  const QCommandLineOption preset(QStringLiteral("preset"),
                                  QStringLiteral("today, yesterday, thisWeek, last7 or thisMonth (default today)."),
                                  QStringLiteral("NAME"));
  const QCommandLineOption anonymize(QStringLiteral("anonymize"), QStringLiteral("Hide session titles and paths."));
  parser.addOptions({preset, anonymize});
  parser.addPositionalArgument(QStringLiteral("out.pdf"), QStringLiteral("Where to write the PDF."));
  parser.process(app);
  if (parser.positionalArguments().size() != 1) {
    std::fprintf(stderr, "report-pdf: give one output file\n");
    return 2;
  }
  ReportFilters filters;
  if (parser.isSet(preset)) {
    const auto chosen = ReportRangePresets::kRaw.find(QStringView(parser.value(preset)));
    if (!chosen || *chosen == ReportRangePreset::custom) {
      std::fprintf(stderr, "report-pdf: --preset is one of today, yesterday, thisWeek, last7, thisMonth\n");
      return 2;
    }
    filters.preset = *chosen;
  }
  auto scanner = std::make_shared<UsageLogScanner>();
  scanner->scan(std::nullopt);
  ReportStore store(localInputs(scanner, std::make_shared<WorkGroupStore>(WorkGroupStore::defaultRoot())));
  store.setFilters(filters);
  QEventLoop loop;
  QObject::connect(&store, &ReportStore::snapshotChanged, &loop, &QEventLoop::quit);
  store.reload();
  loop.exec();

  ReportExport exporter(&store);
  const QString out = parser.positionalArguments().constFirst();
  exporter.chooser = [&](const QString&) { return std::optional<QString>(out); };
  exporter.setAnonymize(parser.isSet(anonymize));
  QObject::connect(&exporter, &ReportExport::changed, &loop, [&] {
    if (exporter.exporting()) std::fprintf(stderr, "\r%3d%%", int(exporter.progress() * 100));
    else loop.quit();
  });
  if (!exporter.canExport()) {
    std::fprintf(stderr, "report-pdf: no sessions in this period\n");
    return 1;
  }
  exporter.exportPdf();
  if (exporter.exporting()) loop.exec();
  std::fprintf(stderr, "\n");
  if (exporter.error()) {
    std::fprintf(stderr, "report-pdf: %s\n", qPrintable(*exporter.error()));
    return 1;
  }
  std::printf("%s: %d pages\n", qPrintable(out), exporter.pageCount());
  return 0;
}
