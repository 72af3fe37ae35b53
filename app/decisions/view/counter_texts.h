// The two integer counters of the decision prompt, from the interface's own table: a plus sign
// and the number ("+%lld"), and whole seconds ("%llds").
#pragma once

#include <QDateTime>
#include <QString>

namespace CounterTexts {

QString plusCount(qint64 n);
QString seconds(qint64 n);
// Whole seconds from `received` to `now`, never below 0.
qint64 elapsedSeconds(const QDateTime& received, const QDateTime& now = QDateTime::currentDateTimeUtc());

}  // namespace CounterTexts
