// A retained turn as the usage log scanner holds it: the turn, its reading serial (ties in time
// keep reading order) and its uncached input, kept so a later copy can merge count by count.
#pragma once

#include "transcripts/usage_turn.h"

struct UsageTurnRecord {
  quint64 serial = 0;
  qint64 input = 0;
  UsageTurn turn;

  qint64 atMs() const { return turn.atMs; }
  bool before(qint64 otherMs, quint64 otherSerial) const {
    return turn.atMs < otherMs || (turn.atMs == otherMs && serial < otherSerial);
  }
};
