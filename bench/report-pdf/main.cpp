// Times the report's PDF on a generated month: 30 days of 200 cockpit sessions (phases every few
// minutes), 12 models, 5 groups and 40 outside sessions, about 13 pages. Prints medians of 5 runs:
// paginating and writing the PDF, each page, QPdfWriter writing as many blank pages, and a report
// store reload against ReportBuilder::build alone on the same inputs.
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QBuffer>
#include <QPdfWriter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "report/pdf/report_page_view.h"
#include "report/pdf/report_pdf_writer.h"
#include "report/report_builder.h"
#include "report/report_page_builder.h"
#include "report/report_store.h"

namespace {

using BenchClock = std::chrono::steady_clock;
constexpr int kRuns = 5;
constexpr int kSessions = 200;
constexpr double kStart = 1772323200;  // 2026-03-01 00:00 UTC

double seconds(BenchClock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(QList<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

QDateTime benchUtc(double s) { return QDateTime::fromMSecsSinceEpoch(qint64(s * 1000), Qt::UTC); }

struct Month {
  QList<ActivityEvent> events;
  QList<SessionSummary> summaries;
  QHash<QString, GroupTag> groups;
};

Month generate() {
  Month month;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> spell(120, 900);
  for (int s = 0; s < kSessions; ++s) {
    const QString id = QStringLiteral("session-%1").arg(s, 4, 10, QLatin1Char('0'));
    const int day = s % 30;
    double t = kStart + day * 86400.0 + 9 * 3600 + (s % 7) * 600;
    const double end = t + 3 * 3600;
    bool working = true;
    while (t < end) {
      month.events.append(ActivityEvent::phaseChange(t, id, 1000 + s, "/src/p" + QString::number(s % 9),
                                                     working ? ActivityPhase::working : ActivityPhase::handoff,
                                                     ActivitySource::status));
      working = !working;
      t += spell(random);
    }
    month.events.append(ActivityEvent::ended(end, id));
    SessionSummary summary;
    summary.sessionId = id;
    summary.projectLabel = "p" + QString::number(s % 9);
    summary.cwd = "/src/" + summary.projectLabel;
    summary.firstAt = benchUtc(end - 3 * 3600);
    summary.lastAt = benchUtc(end);
    summary.turns = 30;
    summary.tokens = 30000;
    summary.cost = 1.5;
    summary.byModel = {{QStringLiteral("claude-model-%1").arg(s % 12), 30, 30000, 1.5}};
    month.summaries.append(summary);
    if (s % 3) month.groups.insert(id, GroupTag{"g" + QString::number(s % 5), "Group " + QString::number(s % 5), {}});
  }
  for (int o = 0; o < 40; ++o)
    month.events.append(ActivityEvent::seenFull(kStart + o * 3600.0, QStringLiteral("outside-%1").arg(o), 5000 + o,
                                                "/src/outside", QStringLiteral("claude")));
  // The log holds records in time order.
  std::stable_sort(month.events.begin(), month.events.end(), [](const ActivityEvent& a, const ActivityEvent& b) {
    return a.moment().value_or(0) < b.moment().value_or(0);
  });
  return month;
}

ReportFilters monthFilters() {
  ReportFilters filters;
  filters.preset = ReportRangePreset::custom;
  filters.customRange = DateInterval{kStart, kStart + 30 * 86400.0};
  return filters;
}

TimeboxSpec allDay() {
  TimeboxSpec box = TimeboxSpec::standard();
  box.startMinute = 0;
  box.endMinute = 1439;
  box.weekdays = {1, 2, 3, 4, 5, 6, 7};
  return box;
}

ReportSnapshot build(const Month& month, const ActivityEvents& events) {
  return ReportBuilder::build(events, month.summaries, month.groups, {}, monthFilters(), allDay(),
                              ReportCalendar{QTimeZone::utc(), Qt::Monday}, kStart + 31 * 86400.0, {}, 0, std::nullopt);
}

void runUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

double writePdf(const QList<ReportPage>& pages, const ReportDocumentContext& context, const QString& path) {
  ReportPdfWriter writer;
  bool done = false;
  QObject::connect(&writer, &ReportPdfWriter::finished, [&] { done = true; });
  QObject::connect(&writer, &ReportPdfWriter::failed, [&](const ReportPdfRenderer::Failure& f) {
    std::fprintf(stderr, "write failed: %s\n", qPrintable(f.description()));
    done = true;
  });
  const auto start = BenchClock::now();
  writer.start(pages, context, path);
  runUntil([&] { return done; });
  return seconds(BenchClock::now() - start);
}

double blankPages(int count) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const auto start = BenchClock::now();
  QPdfWriter pdf(&buffer);
  pdf.setResolution(72);
  pdf.setPageSize(QPageSize(QSizeF(595.2, 841.8), QPageSize::Point));
  QPainter painter(&pdf);
  for (int i = 1; i < count; ++i) pdf.newPage();
  painter.end();
  return seconds(BenchClock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString scratch = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
  const Month month = generate();
  ActivityEvents events;
  for (const ActivityEvent& event : month.events) events.appendWhole(event);
  const ReportSnapshot snapshot = build(month, events);
  const double explanation = ReportPageView::outOfScopeExplanationHeight();

  QList<double> total, perPage, blank, builds, reloads;
  int pageCount = 0;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = BenchClock::now();
    const QList<ReportPage> pages = ReportPageBuilder::paginate(snapshot, explanation);
    ReportDocumentContext context;
    context.snapshot = snapshot;
    context.rangeText = QStringLiteral("March 2026");
    context.totalPages = pageCount = int(pages.size());
    const double paginated = seconds(BenchClock::now() - start);
    const double written = writePdf(pages, context, scratch + "/month.pdf");
    total.append(paginated + written);
    perPage.append(written / pages.size());
    blank.append(blankPages(int(pages.size())));

    const auto buildStart = BenchClock::now();
    const ReportSnapshot direct = build(month, events);
    builds.append(seconds(BenchClock::now() - buildStart));

    ReportInputs inputs;
    inputs.events = [&](double, double, QObject*, std::function<void(const ActivityEvents&)> done) { done(events); };
    inputs.summaries = [&](double, QObject*, std::function<void(QList<SessionSummary>)> done) { done(month.summaries); };
    ReportStore store(inputs);
    store.setTimebox(allDay());
    store.now = [] { return kStart + 31 * 86400.0; };
    store.calendar = [] { return ReportCalendar{QTimeZone::utc(), Qt::Monday}; };
    store.setFilters(monthFilters());
    const auto reloadStart = BenchClock::now();
    store.reload();
    runUntil([&] { return !store.isLoading(); });
    reloads.append(seconds(BenchClock::now() - reloadStart));
    if (store.snapshot().rows.size() != direct.rows.size()) std::fprintf(stderr, "store and builder disagree\n");
  }
  std::printf("report: %lld rows, %lld models, %lld groups, %lld outside, %lld days, %d pages\n",
              qint64(snapshot.rows.size()), qint64(snapshot.models.size()), qint64(snapshot.groups.size()),
              qint64(snapshot.outOfScope.size()), qint64(snapshot.days.size()), pageCount);
  std::printf("paginate + write:      %8.1f ms (target under 1000 ms)\n", median(total) * 1000);
  std::printf("per page:              %8.2f ms\n", median(perPage) * 1000);
  std::printf("blank pages (baseline):%8.2f ms for %d pages\n", median(blank) * 1000, pageCount);
  std::printf("ReportBuilder::build:  %8.1f ms\n", median(builds) * 1000);
  std::printf("ReportStore reload:    %8.1f ms (%.0f %% of the build; target at most 120 %%)\n", median(reloads) * 1000,
              median(reloads) / median(builds) * 100);
  return 0;
}
