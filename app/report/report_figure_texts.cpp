#include "report/report_figure_texts.h"

#include <functional>

#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "report/report_texts.h"
#include "usage/dashboard/usage_volume_tiles.h"

namespace ReportFigureTexts {

namespace {
constexpr double kParallelismBound = 1.05;
constexpr double kCostPerHourFloor = 300;  // seconds of agent work
constexpr double kFragmentedMedian = 300;
constexpr std::int64_t kFragmentedBlocks = 4;

std::optional<Finding> latencyFinding(const ReportTotals& t) {
  if (!t.latencyP50) return std::nullopt;
  Finding f{QStringLiteral("Report Insight Latency"), DurationFormat::compact(*t.latencyP50), std::nullopt};
  if (t.latencyP90)
    f.caption = localizedFormat(QStringLiteral("Report Insight Latency P90"),
                                {DurationFormat::compact(*t.latencyP90), QString::number(t.latencyCount)});
  return f;
}

std::optional<Finding> blocksFinding(const ReportTotals& t) {
  if (!t.medianWorkBlock) return std::nullopt;
  const bool broken = fragmented(t);
  return Finding{QStringLiteral("Report Insight Blocks"),
                 localizedFormat(QStringLiteral("Report Insight Blocks Value"), {QString::number(t.workBlocks)}),
                 localizedFormat(broken ? QStringLiteral("Report Insight Fragmented") : QStringLiteral("Report Insight Blocks Median"),
                                 {DurationFormat::compact(*t.medianWorkBlock)}),
                 broken ? Theme::Colors::cancel : Theme::Colors::textPrimary};
}

std::optional<Finding> permissionsFinding(const ReportTotals& t) {
  if (t.decisions < 1) return std::nullopt;
  return Finding{QStringLiteral("Report Insight Permissions"), QString::number(t.decisions),
                 localizedFormat(QStringLiteral("Report Insight Permissions Note"), {DurationFormat::compact(t.decisionTime)})};
}

std::optional<Finding> peakFinding(const ReportTotals& t) {
  if (!t.busiestHour) return std::nullopt;
  return Finding{QStringLiteral("Report Insight Peak"),
                 localizedFormat(QStringLiteral("Report Insight Peak Value"), {QString::number(*t.busiestHour)}),
                 localizedFormat(QStringLiteral("Report Insight Peak Note"), {DurationFormat::compact(t.busiestHourWork)})};
}

std::optional<Finding> spanFinding(const ReportTotals& t, const std::function<QString(double)>& clock) {
  if (!t.firstWorkAt || !t.lastWorkAt) return std::nullopt;
  return Finding{QStringLiteral("Report Insight Span"),
                 localizedFormat(QStringLiteral("Report Insight Span Value"), {clock(*t.firstWorkAt), clock(*t.lastWorkAt)}),
                 localized(QStringLiteral("Report Insight Span Note"))};
}

}  // namespace

std::optional<QString> paralelismoTexto(const ReportTotals& totals) {
  if (!(totals.wallWorking > 0)) return std::nullopt;
  const double ratio = totals.agentHours / totals.wallWorking;
  if (!(ratio > kParallelismBound)) return std::nullopt;
  return localizedFormat(QStringLiteral("Report Parallelism Note"), {ReportTexts::fixed(ratio, 2)});
}

QString custoTexto(const ReportTotals& totals) { return ReportTexts::money(totals.cost); }

std::optional<QString> unpricedNote(const ReportTotals& totals) {
  return UsageVolumeTiles::unpricedWarning(totals.unpricedTokens);
}

std::optional<QString> custoPorHora(const ReportTotals& totals) {
  if (!totals.measuredCost || totals.agentHours < kCostPerHourFloor) return std::nullopt;
  return localizedFormat(QStringLiteral("Report Cost Per Hour"),
                         {ReportTexts::fixed(*totals.measuredCost / (totals.agentHours / 3600), 2)});
}

QString utilizacaoTexto(const ReportTotals& totals) {
  return totals.windowUtilizationMedian ? ReportTexts::percent(*totals.windowUtilizationMedian) : ReportTexts::dash();
}

QString tempoMortoTexto(const ReportTotals& totals) {
  return totals.deadTimeMedian ? DurationFormat::compact(*totals.deadTimeMedian) : ReportTexts::dash();
}

QString planAdviceKey(PlanAdvice advice) {
  switch (advice) {
    case PlanAdvice::planIsTheLimit: return QStringLiteral("Report Plan Advice Limit");
    case PlanAdvice::ceilingIsTheConstraint: return QStringLiteral("Report Plan Advice Constraint");
    case PlanAdvice::comeBackSooner: return QStringLiteral("Report Plan Advice Come Back Sooner");
    case PlanAdvice::none: return {};
  }
  return {};
}

bool fragmented(const ReportTotals& totals) {
  return totals.workBlocks >= kFragmentedBlocks && totals.medianWorkBlock && *totals.medianWorkBlock < kFragmentedMedian;
}

QList<Finding> findings(const ReportTotals& totals, const std::function<QString(double)>& clock) {
  QList<Finding> result;
  for (const std::optional<Finding>& finding :
       {latencyFinding(totals), blocksFinding(totals), permissionsFinding(totals), peakFinding(totals), spanFinding(totals, clock)})
    if (finding) result.append(*finding);
  return result;
}

}  // namespace ReportFigureTexts
