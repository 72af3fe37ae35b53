#include "report/activity_segment.h"

#include "kit/ordered_json_writer.h"

QString ActivitySegment::id() const {
  return sessionId.value_or(QStringLiteral("-")) + QLatin1Char('|') + ReportBands::kRaw.rawString(band) +
         QLatin1Char('|') + OrderedJsonWriter::shortestWithPoint(start);
}
