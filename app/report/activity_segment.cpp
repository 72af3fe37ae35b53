#include "report/activity_segment.h"

#include "support/kit/ordered_json_writer.h"

QString ActivitySegment::id() const {
  QByteArray moment = OrderedJsonWriter::shortestNumber(start);
  if (!moment.contains('.') && !moment.contains('e')) moment += ".0";
  return sessionId.value_or(QStringLiteral("-")) + QLatin1Char('|') + ReportBands::kRaw.rawString(band) +
         QLatin1Char('|') + QString::fromLatin1(moment);
}
