// A moment as a short relative time: now, minutes, hours or days, in the interface's language.
// Main thread only (the texts worded are kept for the next rows).
#pragma once

#include <QDateTime>
#include <QString>

namespace TimeAgo {

// "now" under 60 s (a moment in the future too), else whole minutes up to 59, whole hours up to
// 23, then whole days.
QString shortText(const QDateTime& since, const QDateTime& now);

}  // namespace TimeAgo
