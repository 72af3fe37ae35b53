// The texts of the Report tab's figure cards: the parallelism and cost-per-hour captions, the
// cost value, the dead-time figures and the insight findings with their tints. Pure functions of a
// report's totals; main thread only because they read the interface language.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "kit/theme.h"
#include "report/report_totals.h"

namespace ReportFigureTexts {

// Sessions at work at once on average: only above 1.05 (1.05 itself gives none), and never while
// no wall-clock time was worked.
std::optional<QString> paralelismoTexto(const ReportTotals& totals);
// The money text of the report's cost.
QString custoTexto(const ReportTotals& totals);
// The usage panel's "Unpriced Tokens" when some tokens were left out of the cost.
std::optional<QString> unpricedNote(const ReportTotals& totals);
// Measured dollars per hour of agent work, from 300 s of agent work up.
std::optional<QString> custoPorHora(const ReportTotals& totals);
// The dash without a value, else the percent text of the median window utilisation.
QString utilizacaoTexto(const ReportTotals& totals);
// The dash without a value, else the compact median dead time.
QString tempoMortoTexto(const ReportTotals& totals);
// The advice's text key; empty for `none`.
QString planAdviceKey(PlanAdvice advice);

// One finding of the insights row.
struct Finding {
  QString titleKey;
  QString value;
  std::optional<QString> caption;
  Theme::DynamicColor tint = Theme::Colors::textPrimary;

  bool operator==(const Finding&) const = default;
};
// At least four work blocks with a median under 300 s.
bool fragmented(const ReportTotals& totals);
// Latency, work blocks, permissions, peak hour and span, each only under its condition, in order.
// `clock` writes a moment (seconds since 1970) as a time of day.
QList<Finding> findings(const ReportTotals& totals, const std::function<QString(double)>& clock);

}  // namespace ReportFigureTexts
