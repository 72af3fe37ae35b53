// Times the Report tab on a generated month: 31 days of 2,000 sessions (phases every few minutes),
// 60 models, 12 groups and 200 outside sessions. Prints medians of several runs, each against its
// target: building the tab's sections for a new report (at most 25 % of ReportBuilder::build on
// the same inputs), one scroll frame of the page (under 16 ms), one hover over the sessions table
// (under 1 ms) and painting the 31 day bars 900 pixels wide (under 8 ms).
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "report/report_builder.h"
#include "report/report_store.h"
#include "report/view/report_sections_view.h"
#include "report/view/report_session_table.h"
#include "report/view/report_tab_page.h"
#include "report/view/report_timeline_bar_view.h"

namespace {

using BenchClock = std::chrono::steady_clock;
constexpr int kRuns = 7;
constexpr int kSessions = 2000;
constexpr int kDays = 31;
constexpr double kStart = 1772323200;  // 2026-03-01 00:00 UTC
const ReportCalendar kUtc{QTimeZone::utc(), Qt::Monday};

double milliseconds(BenchClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(QList<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

QDateTime tabUtc(double s) { return QDateTime::fromMSecsSinceEpoch(qint64(s * 1000), Qt::UTC); }

struct Month {
  ActivityEvents events;
  QList<SessionSummary> summaries;
  QHash<QString, GroupTag> groups;
};

Month generate() {
  Month month;
  QList<ActivityEvent> events;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> spell(120, 900);
  for (int s = 0; s < kSessions; ++s) {
    const QString id = QStringLiteral("session-%1").arg(s, 5, 10, QLatin1Char('0'));
    double t = kStart + (s % kDays) * 86400.0 + 8 * 3600 + (s % 13) * 900;
    const double end = t + 2 * 3600;
    bool working = true;
    while (t < end) {
      events.append(ActivityEvent::phaseChange(t, id, 1000 + s, "/src/p" + QString::number(s % 17),
                                               working ? ActivityPhase::working : ActivityPhase::handoff,
                                               ActivitySource::status));
      working = !working;
      t += spell(random);
    }
    events.append(ActivityEvent::ended(end, id));
    SessionSummary summary;
    summary.sessionId = id;
    summary.projectLabel = "p" + QString::number(s % 17);
    summary.cwd = "/src/" + summary.projectLabel;
    summary.firstAt = tabUtc(end - 2 * 3600);
    summary.lastAt = tabUtc(end);
    summary.turns = 20;
    summary.tokens = 20000;
    summary.cost = 0.75;
    summary.byModel = {{QStringLiteral("claude-model-%1").arg(s % 60), 20, 20000, 0.75}};
    month.summaries.append(summary);
    if (s % 13) month.groups.insert(id, GroupTag{"g" + QString::number(s % 12), "Group " + QString::number(s % 12), "2A78D6"});
  }
  for (int o = 0; o < 200; ++o)
    events.append(ActivityEvent::seenFull(kStart + o * 3600.0, QStringLiteral("outside-%1").arg(o), 50000 + o,
                                          "/src/outside", QStringLiteral("claude")));
  std::stable_sort(events.begin(), events.end(), [](const ActivityEvent& a, const ActivityEvent& b) {
    return a.moment().value_or(0) < b.moment().value_or(0);
  });
  for (const ActivityEvent& event : events) month.events.appendWhole(event);
  return month;
}

ReportSnapshot build(const Month& month) {
  ReportFilters filters;
  filters.preset = ReportRangePreset::custom;
  filters.customRange = DateInterval{kStart, kStart + kDays * 86400.0};
  TimeboxSpec box = TimeboxSpec::standard();
  box.startMinute = 420;
  box.endMinute = 1380;
  box.weekdays = {1, 2, 3, 4, 5, 6, 7};
  return ReportBuilder::build(month.events, month.summaries, month.groups, {}, filters, box, kUtc,
                              kStart + (kDays + 1) * 86400.0, {}, 0, std::nullopt);
}

void verdict(const char* what, double value, double target, const char* unit) {
  std::printf("%-34s %9.2f %s (target under %.2f %s) %s\n", what, value, unit, target, unit, value < target ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const Month month = generate();
  QList<double> builds;
  ReportSnapshot snapshot;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = BenchClock::now();
    snapshot = build(month);
    builds.append(milliseconds(BenchClock::now() - start));
  }
  std::printf("report: %lld rows, %lld models, %lld groups, %lld outside, %lld days\n", qint64(snapshot.rows.size()),
              qint64(snapshot.models.size()), qint64(snapshot.groups.size()), qint64(snapshot.outOfScope.size()),
              qint64(snapshot.days.size()));

  // The page as the tab shows it, its sections rebuilt for the report over and over.
  ReportStore store{ReportInputs{}};
  store.build = [snapshot](const ReportStore::BuildInputs&) { return snapshot; };
  ReportTabPage page(&store, nullptr);
  page.resize(1100, 800);
  page.show();
  while (page.sections()->buildCount() < 2 || store.isLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QList<double> sectionBuilds;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = BenchClock::now();
    page.sections()->build(snapshot, kUtc);
    page.sections()->adjustSize();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    sectionBuilds.append(milliseconds(BenchClock::now() - start));
  }
  QCoreApplication::processEvents();

  QScrollBar* scroll = page.scrollArea()->verticalScrollBar();
  QList<double> frames;
  for (int step = 1; step <= 40; ++step) {
    scroll->setValue(step * scroll->maximum() / 40);
    const auto start = BenchClock::now();
    const QPixmap frame = page.grab();
    frames.append(milliseconds(BenchClock::now() - start));
  }

  auto* table = page.sections()->findChild<ReportSessionTable*>(QStringLiteral("sessionsTable"));
  QList<double> hovers;
  for (int i = 0; i < 200 && table; ++i) {
    const QPoint at(40, int(table->headerHeight() + (i * 10 + 0.5) * table->rowHeight()));
    QHelpEvent help(QEvent::ToolTip, at, table->mapToGlobal(at));
    const auto start = BenchClock::now();
    QCoreApplication::sendEvent(table, &help);
    hovers.append(milliseconds(BenchClock::now() - start));
  }

  QImage bars(900, 36 * kDays, QImage::Format_ARGB32_Premultiplied);
  QList<double> paints;
  for (int run = 0; run < kRuns; ++run) {
    bars.fill(Qt::white);
    QPainter painter(&bars);
    const auto start = BenchClock::now();
    for (int d = 0; d < snapshot.days.size(); ++d) {
      painter.save();
      painter.translate(0, 36 * d);
      ReportTimelineBarView::paintCanvas(painter, snapshot.days[d], 900, 26);
      painter.restore();
    }
    paints.append(milliseconds(BenchClock::now() - start));
  }

  const double buildMs = median(builds);
  std::printf("ReportBuilder::build (baseline)    %9.2f ms\n", buildMs);
  verdict("sections for a new report", median(sectionBuilds), buildMs * 0.25, "ms");
  std::printf("  (%.0f %% of the build; target at most 25 %%)\n", median(sectionBuilds) / buildMs * 100);
  verdict("scroll frame of the page", median(frames), 16, "ms");
  verdict("hover over the sessions table", median(hovers), 1, "ms");
  verdict("31 day bars 900 px wide", median(paints), 8, "ms");
  std::printf("widgets in the sections: %lld\n", qint64(page.sections()->findChildren<QWidget*>().size()));
  return 0;
}
