// One priced assistant message of the agent's transcripts: an in-memory record, never persisted.
// Compact (under 200 bytes, no heap for the usual turn), since the usage history holds up to
// 200,000 of them: repeated texts are interned handles, the identity is inline UTF-8, a missing
// price is NaN. A plain value; safe to copy between threads.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "transcripts/interned_text.h"
#include "transcripts/message_identity.h"
#include "transcripts/usage_cost.h"

// An MCP tool the message calls, with the tool-use id of the call ("" when it has none).
struct UsageMcpCall {
  InternedText tool;
  QString id;
  bool operator==(const UsageMcpCall&) const = default;
};

struct UsageTurn {
  qint64 atMs = 0;      // ms since 1970 (UTC)
  qint64 tokens = 0;    // the five counts together; uncached input is tokens less the other four
  qint64 output = 0;
  qint64 cacheRead = 0;
  qint64 cacheWrite5m = 0;
  qint64 cacheWrite1h = 0;
  UsageCost cost;              // USD, at the speed's multiple; none for a model without a price
  UsageCost costWithoutCache;  // USD; none likewise
  InternedText model;        // canonical model id
  InternedText projectPath;  // the line's folder; empty when absent
  InternedText speed = standardSpeed();  // "usage.speed": "fast" for a fast-mode turn
  InternedText effort;       // none when absent
  InternedText sessionId;    // the session that owns the transcript file
  InternedText sourceFile;
  InternedText skill;        // none when absent
  InternedText agent;        // none when absent
  bool isSubagent = false;
  QList<UsageMcpCall> mcpCalls;  // MCP tools the message calls, in content order
  MessageIdentity identity;      // none without a message id

  QDateTime at() const { return QDateTime::fromMSecsSinceEpoch(atMs, Qt::UTC); }
  void setAt(const QDateTime& at) { atMs = at.toMSecsSinceEpoch(); }

  static InternedText standardSpeed() {
    static const InternedText standard(QStringLiteral("standard"));
    return standard;
  }

  bool operator==(const UsageTurn&) const = default;
};
