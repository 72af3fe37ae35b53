// One page of the report document: its place and its blocks. Identified by its index.
#pragma once

#include <QList>

#include "report/report_block.h"

struct ReportPage {
  qint64 index = 0;
  QList<ReportBlock> blocks;

  qint64 id() const { return index; }

  bool operator==(const ReportPage&) const = default;
};
