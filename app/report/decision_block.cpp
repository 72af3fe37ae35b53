#include "report/decision_block.h"

#include "kit/ordered_json_writer.h"

QString DecisionBlock::id() const {
  return sessionId + QLatin1Char('|') + OrderedJsonWriter::shortestWithPoint(start);
}
