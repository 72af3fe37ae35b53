#include "usage/dashboard/usage_project_rows.h"

#include "kit/localization_manager.h"
#include "usage/dashboard/usage_dashboard_text.h"
#include "usage/usage_format.h"
#include "usage/usage_palette.h"

namespace UsageProjectRows {

UsageProjectSelection select(const QList<UsageProjectSlice>& byProject) {
  UsageProjectSelection selection;
  const qsizetype shown = byProject.size() >= kTopCount + 1 ? kTopCount : byProject.size();
  selection.top = byProject.mid(0, shown);
  selection.maxCost = selection.top.isEmpty() ? 1 : selection.top.first().cost;
  selection.rest = byProject.mid(shown);
  for (const UsageProjectSlice& project : selection.rest) selection.restCost += project.cost;
  return selection;
}

QString shareText(double cost, double totalCost) {
  return UsageDashboardText::fixedPercent(totalCost > 0 ? cost / totalCost * 100 : 0, 1);
}

double barFraction(double cost, double maxCost) {
  return UsageDashboardText::barFraction(maxCost > 0 ? cost / maxCost : 0);
}

QString otherProjects(qsizetype count, const QLocale& locale) {
  return localizedFormat(count == 1 ? QStringLiteral("Other Projects One") : QStringLiteral("Other Projects Many"),
                         {UsageFormat::decimal(double(count), 0, 0, locale)});
}

QStringList details(const UsageProjectSlice& project, const QLocale& locale) {
  return {UsageFormat::tokens(project.tokens, locale) + u' ' + localized(QStringLiteral("Tokens Suffix")),
          localizedFormat(project.turns == 1 ? QStringLiteral("Turns Count One") : QStringLiteral("Turns Count Many"),
                          {UsageFormat::tokens(project.turns, locale)}),
          localizedFormat(project.activeDays == 1 ? QStringLiteral("Active Days One") : QStringLiteral("Active Days Many"),
                          {UsageFormat::decimal(double(project.activeDays), 0, 0, locale)})};
}

QList<UsageBreakdownLine> breakdown(const QList<UsageSlice>& slices, double total) {
  QList<UsageBreakdownLine> lines;
  for (const UsageSlice& slice : slices.mid(0, kBreakdownCount)) {
    const double share = total > 0 ? slice.cost / total : 0;
    lines.append({slice.label, UsagePalette::forModel(slice.label),
                  UsageDashboardText::barFraction(share) * kBreakdownTrack,
                  UsageDashboardText::fixedPercent(share * 100, 0)});
  }
  return lines;
}

QString cost(const UsageSlice& model, const QLocale& locale) {
  return model.unpriced ? UsageDashboardText::kNoFigure : UsageDashboardText::dollars(model.cost, locale);
}

QString perTurn(const UsageSlice& model, const QLocale& locale) {
  const double each = model.turns >= 1 ? model.cost / double(model.turns) : 0;
  return localizedFormat(QStringLiteral("Per Turn"),
                         {model.unpriced ? UsageDashboardText::kNoFigure : UsageDashboardText::dollars(each, locale)});
}

}  // namespace UsageProjectRows
