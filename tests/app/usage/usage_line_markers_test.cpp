// The one-pass marker scan of transcript lines: every marker key is found wherever it falls in the
// line (the scan reads thirty-two or sixteen bytes at a time, then the tail byte by byte), and text
// that only looks like a key is not.
#include <gtest/gtest.h>

#include <string>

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
