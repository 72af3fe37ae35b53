#include "tendrel/preflight/preflight_context_compare.h"

#include <algorithm>
#include <cmath>

#include "kit/localization_manager.h"
#include "tendrel/preflight/preflight_audit_blocks.h"
#include "tendrel/tendrel_usage_format.h"

namespace PreflightContextCompare {

double barWidth(qint64 value, qint64 floor, qint64 initial, double maxWidth) {
  const double scale = double(std::max<qint64>({floor, initial, 1}));
  return std::max(kBarMinWidth, double(value) * maxWidth / scale);
}

qint64 readSharePercent(double readShare) {
  const double percent = std::round(readShare * 100);  // halves away from zero
  return std::isfinite(percent) ? qint64(percent) : 0;
}

std::optional<Lines> lines(const std::optional<TendrelContextAudit>& audit) {
  if (!PreflightAuditBlocks::showsContextCompare(audit)) return std::nullopt;
  Lines out;
  const QString floor = TendrelUsageFormat::tokens(*audit->floor);
  const QString projects = QString::number(audit->projectsInCorpus);
  out.startsAt = localizedFormat(QStringLiteral("Preflight Context Starts At"), {TendrelUsageFormat::tokens(audit->initialPrefix)});
  if (!audit->excess || *audit->excess < 1) {
    out.comparison = localizedFormat(QStringLiteral("Preflight Context At Floor"), {floor, projects});
    return out;
  }
  out.comparison = localizedFormat(QStringLiteral("Preflight Context Compare"),
                                   {TendrelUsageFormat::tokens(*audit->excess), floor, projects});
  out.chart = true;
  if (audit->excessCost)
    out.cost = localizedFormat(QStringLiteral("Preflight Context Cost"),
                               {TendrelUsageFormat::cost(*audit->excessCost), QString::number(audit->turns),
                                QString::number(readSharePercent(audit->readShare))});
  return out;
}

}  // namespace PreflightContextCompare
