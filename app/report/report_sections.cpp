#include "report/report_sections.h"

namespace ReportSections {

QString state(const ReportSnapshot& snapshot) {
  if (!snapshot.observedSince) return QStringLiteral("neverRecorded");
  if (snapshot.rows.isEmpty() && snapshot.outOfScope.isEmpty()) return QStringLiteral("emptyRange");
  return QStringLiteral("report");
}

bool showsDeadTime(const ReportTotals& totals) {
  return totals.quotaCeilingHits > 0 || totals.deadTimeMedian || totals.windowUtilizationMedian;
}

bool showsInsights(const ReportTotals& totals) { return totals.workBlocks > 0 || totals.latencyCount > 0; }

bool showsHistogram(const ReportTotals& totals) {
  if (!totals.deadTimeHistogram) return false;
  const WindowDeadTimeAnalysis::Histogram& h = *totals.deadTimeHistogram;
  return h.under30min + h.from30MinTo2h + h.from2hTo6h + h.over6h >= 1;
}

QStringList shown(const ReportSnapshot& snapshot) {
  if (state(snapshot) != QLatin1String("report")) return {};
  QStringList members{QStringLiteral("kpis")};
  if (!snapshot.days.isEmpty()) members << QStringLiteral("timelineSection");
  if (showsDeadTime(snapshot.totals)) members << QStringLiteral("windowDeadTimeSection");
  if (showsInsights(snapshot.totals)) members << QStringLiteral("insightsSection");
  if (!snapshot.models.isEmpty()) members << QStringLiteral("modelsSection");
  if (snapshot.groups.size() >= 2) members << QStringLiteral("groupsSection");
  members << QStringLiteral("sessionsSection");
  if (!snapshot.outOfScope.isEmpty()) members << QStringLiteral("outOfScopeSection");
  members << QStringLiteral("honestyFooter");
  return members;
}

}  // namespace ReportSections
