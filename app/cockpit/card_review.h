// Review requests: one agent asked, through its messaging socket, to look over the files another
// agent changed recently, and the reviewed agent told so; the same request at most once in ten
// minutes.
//
// Main thread only. Every outcome is told by toast.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include "cockpit/cockpit_clock.h"

class CardBirths;
class CockpitSession;
class LiveMatching;

class CardReview : public QObject {
  Q_OBJECT
 public:
  static constexpr int kReviewWindowSeconds = 600;

  CardReview(LiveMatching& live, CardBirths& births, const CockpitClock& clock, QObject* parent = nullptr);

  // Asks `reviewer`'s agent to review what `reviewed`'s agent changed recently; true when the
  // request reached it.
  bool requestReview(CockpitSession& reviewed, CockpitSession& reviewer);

 private:
  LiveMatching& live_;
  CardBirths& births_;
  const CockpitClock& clock_;
  QHash<QString, QDateTime> revisoesPedidas_;
};
