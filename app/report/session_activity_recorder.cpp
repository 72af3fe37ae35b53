#include "report/session_activity_recorder.h"

void SessionActivityRecorder::totals(double, QObject* receiver, std::function<void(const TotalsMap&)> callback) {
  QMetaObject::invokeMethod(receiver, [callback] { callback({}); }, Qt::QueuedConnection);
}
