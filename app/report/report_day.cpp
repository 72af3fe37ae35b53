#include "report/report_day.h"

#include "report/session_timeline.h"

double ReportDay::total(ReportBand band) const { return bandTotal(segments, band); }
