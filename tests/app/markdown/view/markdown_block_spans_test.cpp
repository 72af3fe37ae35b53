#include "markdown/view/markdown_block_spans.h"

#include <gtest/gtest.h>

namespace {

using Kind = MarkdownSpan::Kind;
using MarkdownBlockSpans::Piece;

TEST(MarkdownBlockSpansTest, SpansAreCutOntoLinesAndAtTheTextEnd) {
  // Three lines: [0,4) "# ab", [5,8) "```", [9,11) "xy"; text length 11.
  const std::vector<Utf16Range> lines = {{0, 4}, {5, 3}, {9, 2}};
  const std::vector<MarkdownSpan> spans = {
      {{0, 5}, Kind::heading, 1},  // the line and its line feed
      {{5, 40}, Kind::codeBlock},  // past the end: cut there, over two lines
      {{0, 2}, Kind::marker},      // after the heading: its order is kept
      {{11, 3}, Kind::bold},       // wholly beyond the end
      {{4, 1}, Kind::italic},      // only the line feed
      {{-3, 4}, Kind::code},       // starts before the text
  };
  const auto pieces = MarkdownBlockSpans::cut(spans, 11, lines);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], (std::vector<Piece>{{0, 4, Kind::heading, 1}, {0, 2, Kind::marker, 0}, {0, 1, Kind::code, 0}}));
  EXPECT_EQ(pieces[1], (std::vector<Piece>{{0, 3, Kind::codeBlock, 0}}));
  EXPECT_EQ(pieces[2], (std::vector<Piece>{{0, 2, Kind::codeBlock, 0}}));
  EXPECT_TRUE(MarkdownBlockSpans::cut({}, 0, {{0, 0}})[0].empty());
}

}  // namespace
