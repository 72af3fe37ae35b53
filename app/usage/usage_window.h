// One rebuilt five-hour session window of the agent's turns: its first and last turn and the
// tokens between. Identified by its start.
#pragma once

#include <QDateTime>

struct UsageWindow {
  QDateTime start;  // the window's first turn
  QDateTime end;    // its last turn, not start + 5 h
  qint64 tokens = 0;

  bool operator==(const UsageWindow&) const = default;
};
