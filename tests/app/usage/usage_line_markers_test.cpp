// The one-pass marker scan of transcript lines: every marker key is found wherever it falls in the
// line (the scan reads thirty-two or sixteen bytes at a time, then the tail byte by byte), and text
// that only looks like a key is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "usage/usage_line.h"
#include "usage/usage_line_markers.h"

TEST(UsageLineMarkers, EachKeyIsFoundAtEveryOffsetAndTextIsNot) {
  struct Case {
    std::string key;
    unsigned marker;
  };
  const Case cases[] = {
      {R"("usage":{})", UsageLine::UsageMarker},
      {R"("aiTitle":"x")", UsageLine::TitleMarker},
      {R"("slug":"x")", UsageLine::SlugMarker},
      {R"("trackingPath":"x")", UsageLine::TrackingMarker},
      {R"("isApiErrorMessage":true)", UsageLine::ErrorMarker},
      {R"("toolUseResult":"x")", UsageLine::ToolResultMarker},
      {R"("usages":1)", 0},
      {R"("text":"\"usage\"")", 0},  // an escaped quote before the word, no closing quote after it
      {R"("usage)", 0},              // cut at the end of the line
  };
  UsageLineMarkers::Found found;
  for (const Case& c : cases)
    for (std::size_t before = 0; before < 72; ++before)
      for (const std::size_t after : {0, 1, 15, 16, 17, 31, 32, 33}) {
        const std::string line = std::string(before, ' ') + c.key + std::string(after, ' ');
        UsageLineMarkers::scan(line, found);
        EXPECT_EQ(found.markers, c.marker) << line;
      }
}

TEST(UsageLineMarkers, ToolUseIdsAreTakenInLineOrderWherever) {
  UsageLineMarkers::Found found;
  for (std::size_t before = 0; before < 72; ++before) {
    const std::string line = std::string(before, 'x') + R"({"tool_use_id":"toolu_1","a":{"tool_use_id" : "toolu_2"},)" +
                             R"("tool_use_id":"esc\"aped","tool_use_id":7,"tool_use_id":"toolu_3"})";
    UsageLineMarkers::scan(line, found);
    ASSERT_EQ(found.toolUseIds.size(), 3u) << line;
    EXPECT_EQ(found.toolUseIds[0], "toolu_1");
    EXPECT_EQ(found.toolUseIds[1], "toolu_2");
    EXPECT_EQ(found.toolUseIds[2], "toolu_3");
  }
}

namespace {

// Scans `line` as the reader hands a long line: parts of `fresh` new bytes, each followed by the
// overlap the next part starts with; the ids are copied out after each part, as they point into it.
UsageLineMarkers::Found scanInParts(const std::string& line, std::size_t fresh, std::size_t overlap,
                                    std::vector<std::string>& ids) {
  UsageLineMarkers::Found found;
  ids.clear();
  std::size_t start = 0;
  for (;;) {
    const bool last = line.size() - start <= fresh + overlap;
    const std::string part = last ? line.substr(start) : line.substr(start, fresh + overlap);
    UsageLineMarkers::scanPart(part, fresh, last, found);
    for (std::string_view id : found.toolUseIds) ids.emplace_back(id);
    found.toolUseIds.clear();
    if (last) return found;
    start += fresh;
  }
}

}  // namespace

TEST(UsageLineMarkers, AScanInOverlappingPartsFindsWhatTheWholeLineHolds) {
  // Every key and id falls before, across and after each part's end; an id longer than the
  // overlap is flagged instead of being taken cut.
  const std::string keys = R"({"usage":{},"aiTitle":"x","slug":"s","trackingPath":"p","isApiErrorMessage":true,)"
                           R"("tool_use_id":"toolu_1","toolUseResult":"r","tool_use_id" : "toolu_2"})";
  const std::string longId = R"({"tool_use_id":")" + std::string(300, 'i') + R"(","toolUseResult":1})";
  constexpr std::size_t kOverlap = 64;
  static_assert(kOverlap >= UsageLineMarkers::kLookAhead);
  struct Case {
    std::string line;
    bool idCut;
  };
  std::vector<Case> cases;
  for (std::size_t before = 0; before < 200; before += 3) {
    cases.push_back({std::string(before, ' ') + keys + std::string(90, ' '), false});
    cases.push_back({std::string(before, ' ') + longId + std::string(90, ' '), true});
  }
  UsageLineMarkers::Found whole;
  std::vector<std::string> ids;
  for (const Case& c : cases)
    for (const std::size_t fresh : {1, 16, 33, 100}) {
      UsageLineMarkers::scan(c.line, whole);
      const UsageLineMarkers::Found parts = scanInParts(c.line, fresh, kOverlap, ids);
      EXPECT_EQ(parts.markers, whole.markers) << fresh << c.line;
      EXPECT_EQ(parts.idCut, c.idCut) << fresh << c.line;
      if (c.idCut) continue;
      EXPECT_EQ(ids, std::vector<std::string>(whole.toolUseIds.begin(), whole.toolUseIds.end())) << fresh << c.line;
      EXPECT_EQ(ids.size(), 2u);
    }
}
