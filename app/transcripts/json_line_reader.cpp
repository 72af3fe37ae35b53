#include "transcripts/json_line_reader.h"

#include <cmath>

#include "transcripts/turn_usage.h"

std::optional<std::string_view> JsonLineReader::rawObject(Value v) {
  auto o = object(v);
  if (!o) return std::nullopt;
  std::string_view raw;
  if (o->raw_json().get(raw)) return std::nullopt;
  return raw;
}

bool JsonLineReader::usage(Object counts, TranscriptRecord::TokenUsage& out) const {
  return eachField(counts, [&](std::string_view key, Value v) {
    if (key == "input_tokens") {
      out.inputTokens = count(v);
    } else if (key == "output_tokens") {
      out.outputTokens = count(v);
    } else if (key == "cache_read_input_tokens") {
      out.cacheReadInputTokens = count(v);
    } else if (key == "cache_creation_input_tokens") {
      out.cacheCreationInputTokens = count(v);
    } else if (key == "speed") {
      std::string_view speed;
      if (!v.get_string().get(speed)) out.speed = speed;
    } else if (key == "cache_creation") {
      auto split = object(v);
      if (!split) return true;
      out.hasCacheCreation = true;
      return eachField(*split, [&](std::string_view name, Value n) {
        if (name == "ephemeral_5m_input_tokens") out.ephemeral5mInputTokens = count(n);
        else if (name == "ephemeral_1h_input_tokens") out.ephemeral1hInputTokens = count(n);
        return true;
      });
    }
    return true;
  });
}

qint64 JsonLineReader::wholeCount(double value) const {
  if (rules_.clampCounts) return TurnUsage::clampedInteger(value);
  const double whole = std::trunc(value);
  return whole > -9.2e18 && whole < 9.2e18 ? qint64(whole) : 0;
}
