// What every page of one exported report shares: the report, the range and filter texts of the
// letterhead, the moment and page count of the footer, and whether session identities are hidden.
#pragma once

#include <QString>
#include <optional>

#include "report/report_snapshot.h"

struct ReportDocumentContext {
  ReportSnapshot snapshot;
  QString rangeText;
  std::optional<QString> filtersText;  // absent when no filter is active
  double generatedAt = 0;              // seconds since 1970
  int totalPages = 0;
  bool anonymize = false;
};
