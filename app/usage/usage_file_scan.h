// What one read of a transcript's new bytes found, in line order, before it is merged into the
// scanner's state. Built on a reading thread; merged on the scanner's thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <vector>

#include "transcripts/usage_turn.h"

struct UsageFileScan {
  enum class Kind : quint8 { Turn, Ceiling, Title, Slug, Touch, Result, Name };

  struct Event {
    Kind kind;
    bool slugBesideTitle = false;  // a Slug event from a line that also holds "aiTitle"
    quint32 index = 0;             // into turns, ceilings, texts or results
  };

  struct Turn {
    UsageTurn turn;
    qint64 input = 0;
    quint64 identityHash = 0;  // turn.identity.hash(), when it has one
  };

  // A line with "toolUseResult" whose "tool_use_id" may settle a pending MCP call.
  struct Result {
    bool decoded = false;     // false: only the raw ids are known, the line is read again if needed
    QStringList candidateIds;  // decoded: the tool_result blocks' ids; else the raw ids
    QVarLengthArray<quint64, 2> candidateHashes;  // UsageIdentityIndex::hashOf of each candidate id
    qint64 size = -1;          // decoded: the result's size, -1 when absent
    qint64 lineAt = 0;
    qint64 lineLength = 0;
  };

  std::vector<Event> events;
  std::vector<Turn> turns;
  std::vector<qint64> ceilings;  // ms since 1970
  std::vector<QString> texts;    // titles, slugs, agent names and touched paths
  std::vector<Result> results;

  bool ok = false;      // the read succeeded
  qint64 end = 0;       // file offset after the last complete line
  qint64 bytesRead = 0;
  qint64 usageLines = 0;  // lines holding the "usage" marker
};
