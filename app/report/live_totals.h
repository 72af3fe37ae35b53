// How long one cockpit session has spent in each band since the recorder first saw it, with the
// band it is in at the moment asked. Kept in memory by the recorder, shown on the cards and in the
// fleet panel, and carried by the phone's fleet snapshot.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <functional>
#include <optional>

#include "report/report_band.h"

struct LiveTotals {
  double working = 0;        // seconds
  double awaitingHuman = 0;  // each handoff spell up to the abandonment threshold
  double idle = 0;           // the rest of each handoff spell
  double unobserved = 0;     // unknown phases and observation gaps while open
  std::optional<double> since;           // the first moment counted (seconds since 1970)
  std::optional<ReportBand> current;     // none when no phase is open

  // The four durations always, `since` and `current` only when present; dates in the form of the
  // document that carries the totals.
  QJsonObject toJson(const std::function<QJsonValue(double)>& date) const;
  // The four durations are required; `since` and `current` may be absent or null.
  static std::optional<LiveTotals> fromJson(const QJsonObject& object,
                                            const std::function<std::optional<double>(const QJsonValue&)>& date);

  bool operator==(const LiveTotals&) const = default;
};
