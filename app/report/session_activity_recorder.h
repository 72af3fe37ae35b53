// The recorder of the cockpit sessions' activity. This form records nothing and its live totals
// are always empty: the activity log and its totals come with the recorder itself.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

#include "report/live_totals.h"

class SessionActivityRecorder : public QObject {
  Q_OBJECT
 public:
  using LiveTotals = ::LiveTotals;
  using TotalsMap = QHash<QString, LiveTotals>;

  using QObject::QObject;

  // The totals per agent session at `at` (seconds since 1970), handed to `callback` on the
  // receiver's thread in a later turn of its loop; dropped when the receiver is gone by then.
  void totals(double at, QObject* receiver, std::function<void(const TotalsMap&)> callback);
};
