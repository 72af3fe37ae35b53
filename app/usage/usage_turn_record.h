// A retained turn as the usage log scanner holds it: the turn, its time in ms for ordering, its
// reading serial (ties keep reading order) and the tool-use id of each of its MCP calls.
#pragma once

#include <QStringList>

#include "transcripts/usage_turn.h"

struct UsageTurnRecord {
  qint64 atMs = 0;
  quint64 serial = 0;
  qint64 input = 0;  // uncached input tokens, kept so a copy can merge count by count
  UsageTurn turn;
  QStringList mcpIds;  // parallel to turn.mcpTools; "" for a call without an id

  bool before(qint64 otherMs, quint64 otherSerial) const {
    return atMs < otherMs || (atMs == otherMs && serial < otherSerial);
  }
};
