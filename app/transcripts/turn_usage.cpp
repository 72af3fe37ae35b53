#include "transcripts/turn_usage.h"

#include <cmath>
#include <limits>

#include "kit/civil_date.h"

namespace TurnUsage {
namespace {

// The decimal value of bytes [from, to), or -1 when one of them is not a digit.
qint64 fixedDigits(std::string_view text, std::size_t from, std::size_t to) {
  qint64 value = 0;
  for (std::size_t i = from; i < to; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

qint64 Counts::total() const {
  qint64 sum = addClamped(input, output);
  sum = addClamped(sum, cacheRead);
  sum = addClamped(sum, cacheWrite5m);
  return addClamped(sum, cacheWrite1h);
}

qint64 clampedInteger(double value) {
  const double whole = std::trunc(value);
  if (std::isnan(whole)) return 0;
  // 2^63 is exactly representable; anything at or past it does not fit.
  if (whole >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
  if (whole <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
  return qint64(whole);
}

std::optional<qint64> timestampMs(std::string_view text) {
  if (text.size() < 20) return std::nullopt;
  const qint64 year = fixedDigits(text, 0, 4), month = fixedDigits(text, 5, 7);
  const qint64 day = fixedDigits(text, 8, 10), hour = fixedDigits(text, 11, 13);
  const qint64 minute = fixedDigits(text, 14, 16), second = fixedDigits(text, 17, 19);
  if (year < 0 || month < 1 || month > 12 || day < 0 || hour < 0 || minute < 0 || second < 0)
    return std::nullopt;
  qint64 ms = (CivilDate::daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 +
               hour * 3600 + minute * 60 + second) *
              1000;
  if (text.size() > 20 && text[19] == '.') {
    qint64 weight = 100;
    for (std::size_t i = 20; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      ms += (text[i] - '0') * weight;
      weight /= 10;
      if (weight == 0) break;
    }
  }
  return ms;
}

std::optional<QString> identity(std::optional<std::string_view> requestId,
                                std::optional<std::string_view> messageId) {
  if (!messageId) return std::nullopt;
  const std::string_view request = requestId ? *requestId : std::string_view("-");
  QString id;
  id.reserve(qsizetype(request.size() + messageId->size() + 1));
  id += QString::fromUtf8(request.data(), qsizetype(request.size()));
  id += QLatin1Char('|');
  id += QString::fromUtf8(messageId->data(), qsizetype(messageId->size()));
  return id;
}

Counts counts(const UsageFields& usage) {
  Counts c;
  c.input = usage.inputTokens;
  c.output = usage.outputTokens;
  c.cacheRead = usage.cacheReadInputTokens;
  if (usage.hasCacheCreation) {
    c.cacheWrite5m = usage.ephemeral5mInputTokens;
    c.cacheWrite1h = usage.ephemeral1hInputTokens;
  }
  if (c.cacheWrite5m == 0 && c.cacheWrite1h == 0) c.cacheWrite5m = usage.cacheCreationInputTokens;
  return c;
}

std::string_view speed(const UsageFields& usage) {
  return usage.speed.empty() ? std::string_view("standard") : std::string_view(usage.speed);
}

}  // namespace TurnUsage
