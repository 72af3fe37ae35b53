// The usage of one assistant message of a transcript line: its time, its identity (so a message
// is counted once), its five token counts and the speed it ran at. Pure functions over already decoded fields; safe
// from any thread.
#pragma once

#include <QString>
#include <limits>
#include <optional>
#include <string_view>

#include "transcripts/transcript_record.h"

namespace TurnUsage {

// "message.usage" as written: a count missing or not a JSON number reads as 0. The same fields
// the transcript tail readers take.
using UsageFields = TranscriptRecord::TokenUsage;

struct Counts {
  qint64 input = 0;
  qint64 output = 0;
  qint64 cacheRead = 0;
  qint64 cacheWrite5m = 0;
  qint64 cacheWrite1h = 0;

  // The five together, saturating instead of overflowing.
  qint64 total() const;
  bool operator==(const Counts&) const = default;
};

// a + b, held at the 64-bit bounds instead of overflowing.
inline qint64 addClamped(qint64 a, qint64 b) {
  qint64 sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// The integer part of a JSON number held at the 64-bit bounds (1e300 gives the largest count).
qint64 clampedInteger(double value);

// A fixed-position reader: "2025-03-04T05:06:07.123Z" in ms since 1970, always UTC (a zone offset
// written after the seconds is ignored); day, hour, minute and second are not range-checked, so
// day 30 of February rolls into March. None for fewer than 20 bytes, a non-digit in a field or a
// month outside 1-12. The fraction is read to the millisecond.
std::optional<qint64> timestampMs(std::string_view text);

// "<requestId>|<message id>", "-" standing for a missing request id; none without a message id.
std::optional<QString> identity(std::optional<std::string_view> requestId,
                                std::optional<std::string_view> messageId);

// The split cache writes when either is above 0, else every cache write as a five-minute one.
Counts counts(const UsageFields& usage);

// The speed the turn ran at: "fast" for fast mode, "standard" when the usage names none.
std::string_view speed(const UsageFields& usage);

}  // namespace TurnUsage
