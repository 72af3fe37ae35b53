// The one transcript line reader: each failure rule on its own, the walk over a line's members
// and the token counts of a usage object.
#include "transcripts/json_line_reader.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr JsonLineReader::Rules kLenient{};
constexpr JsonLineReader::Rules kWholeLine{.wholeLine = true};
constexpr JsonLineReader::Rules kBadValueFails{.badValueFails = true};

// What a reader made of one line: "fail", or its "type" text ("-" when absent) and its "n" count.
std::string readLine(const JsonLineReader::Rules& rules, std::string_view text) {
  JsonLineReader reader(rules);
  std::string padded(text);
  padded.append(JsonLineReader::kPadding, '\0');
  std::string type = "-";
  qint64 n = 0;
  bool failed = false;
  const bool ok = reader.read(std::string_view(padded.data(), text.size()), padded.size(),
                              [&](std::string_view key, JsonLineReader::Value v) {
                                if (key == "type") {
                                  if (auto s = reader.string(v, failed)) type = std::string(*s);
                                } else if (key == "n") {
                                  n = reader.count(v);
                                }
                                return !failed;
                              });
  return ok ? type + " " + std::to_string(n) : "fail";
}

TEST(JsonLineReader, EachRuleFailsOnlyTheLinesItNames) {
  struct {
    const char* line;
    const char* lenient;
    const char* wholeLine;
    const char* badValueFails;
  } cases[] = {
      {R"({"type":"user","n":3})", "user 3", "user 3", "user 3"},
      {R"({"type":"user"} {"n":3})", "user 0", "fail", "user 0"},
      {R"({"type":bogus,"n":3})", "- 3", "- 3", "fail"},
      {R"({"other":bogus,"n":3})", "- 3", "- 3", "- 3"},  // a value never read fails no line
      {R"({"type":7,"n":"3"})", "- 0", "- 0", "- 0"},     // another type is absent, not a failure
      {R"({"type":"a\x"})", "fail", "fail", "fail"},      // a string that does not decode
      {"{\"type\":\"\xff\"}", "fail", "fail", "fail"},    // invalid UTF-8
      {R"({"type":"user"} x)", "fail", "fail", "fail"},   // a line that does not end its object
      {R"([{"type":"user"}])", "fail", "fail", "fail"},
      {R"("user")", "fail", "fail", "fail"},
      {"", "fail", "fail", "fail"},
      {R"({"type":"user","n":3)", "fail", "fail", "fail"},
      {R"({})", "- 0", "- 0", "- 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readLine(kLenient, c.line), c.lenient) << c.line;
    EXPECT_EQ(readLine(kWholeLine, c.line), c.wholeLine) << c.line;
    EXPECT_EQ(readLine(kBadValueFails, c.line), c.badValueFails) << c.line;
  }
}

TEST(JsonLineReader, CountsTakeTheIntegerPartAndHoldOrDropPastTheRange) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  struct {
    const char* number;
    qint64 dropped;  // clampCounts off
    qint64 held;     // clampCounts on
  } cases[] = {
      {"42", 42, 42},
      {"-42", -42, -42},
      {"2.9", 2, 2},
      {"-2.9", -2, -2},
      {"18446744073709551615", kMax, kMax},  // an unsigned integer past int64 is held either way
      {"1e300", 0, kMax},
      {"-1e300", 0, kMin},
      {"9.21e18", 0, 9210000000000000000},
      {"true", 0, 0},
      {"\"5\"", 0, 0},
      {"null", 0, 0},
  };
  for (const auto& c : cases) {
    const std::string line = std::string(R"({"n":)") + c.number + "}";
    EXPECT_EQ(readLine(kLenient, line), "- " + std::to_string(c.dropped)) << c.number;
    EXPECT_EQ(readLine({.clampCounts = true}, line), "- " + std::to_string(c.held)) << c.number;
  }
}

TEST(JsonLineReader, ReadsUsageCountsAndTheSplitCacheWrites) {
  JsonLineReader reader(kLenient);
  const std::string text =
      R"({"usage":{"input_tokens":1,"output_tokens":2,"cache_read_input_tokens":3,"cache_creation_input_tokens":4,)"
      R"("cache_creation":{"ephemeral_5m_input_tokens":5,"ephemeral_1h_input_tokens":6,"other":[7]},"extra":{"a":1}}})";
  std::string padded = text + std::string(JsonLineReader::kPadding, '\0');
  TranscriptRecord::TokenUsage usage;
  bool sawUsage = false;
  ASSERT_TRUE(reader.read(std::string_view(padded.data(), text.size()), padded.size(),
                          [&](std::string_view key, JsonLineReader::Value v) {
                            auto counts = JsonLineReader::object(v);
                            sawUsage = key == "usage" && counts;
                            return !sawUsage || reader.usage(*counts, usage);
                          }));
  ASSERT_TRUE(sawUsage);
  EXPECT_EQ(usage.inputTokens, 1);
  EXPECT_EQ(usage.outputTokens, 2);
  EXPECT_EQ(usage.cacheReadInputTokens, 3);
  EXPECT_EQ(usage.cacheCreationInputTokens, 4);
  EXPECT_TRUE(usage.hasCacheCreation);
  EXPECT_EQ(usage.ephemeral5mInputTokens, 5);
  EXPECT_EQ(usage.ephemeral1hInputTokens, 6);
}

TEST(JsonLineReader, ReusesItsParserAcrossLines) {
  JsonLineReader reader(kWholeLine);
  std::vector<std::string> types;
  for (std::string text : {R"({"type":"a"})", "not json", R"({"type":"bb","n":1})", R"({"type":"c"})"}) {
    const std::size_t size = text.size();
    text.append(JsonLineReader::kPadding, '\0');
    bool failed = false;
    reader.read(std::string_view(text.data(), size), text.size(), [&](std::string_view key, JsonLineReader::Value v) {
      if (key == "type")
        if (auto s = reader.string(v, failed)) types.emplace_back(*s);
      return !failed;
    });
  }
  EXPECT_EQ(types, (std::vector<std::string>{"a", "bb", "c"}));
}

}  // namespace
