// The lines report-probe prints for a snapshot: the totals, each row, each out-of-scope row and
// each day, one line each, with moments in ISO 8601 UTC and numbers in their shortest form.
#pragma once

#include <QByteArrayList>

#include "report/report_snapshot.h"

namespace ReportProbeLines {

QByteArrayList lines(const ReportSnapshot& snapshot);

}  // namespace ReportProbeLines
