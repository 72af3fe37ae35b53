#include "report/activity_rules.h"

QList<ActivitySegment> ActivityRules::segments(const std::optional<QString>& sessionId, ActivityPhase phase,
                                               double start, double end) const {
  if (!(end > start)) return {};
  switch (phase) {
    case ActivityPhase::working:
      return {{sessionId, ReportBand::working, start, end}};
    case ActivityPhase::handoff: {
      const double cut = start + abandonAfter;
      if (cut < end) return {{sessionId, ReportBand::awaitingHuman, start, cut}, {sessionId, ReportBand::idle, cut, end}};
      return {{sessionId, ReportBand::awaitingHuman, start, end}};
    }
    case ActivityPhase::unknown:
      break;
  }
  return {{sessionId, ReportBand::unobserved, start, end}};
}
