#include "markdown/markdown_highlighter.h"

#include <gtest/gtest.h>

#include "support/markdown_heading_cases.h"

void PrintTo(const MarkdownSpan& s, std::ostream* os) {
  *os << "{" << s.range.location << "," << s.range.length << " kind " << static_cast<int>(s.kind)
      << " level " << s.level << "}";
}

namespace {

using SpanKind = MarkdownSpan::Kind;

MarkdownSpan span(qsizetype location, qsizetype length, SpanKind kind, int level = 0) {
  return {{location, length}, kind, level};
}

std::vector<MarkdownSpan> ofKind(const std::vector<MarkdownSpan>& spans, SpanKind kind) {
  std::vector<MarkdownSpan> out;
  for (const auto& s : spans)
    if (s.kind == kind) out.push_back(s);
  return out;
}

TEST(MarkdownHighlighterTest, LineRules) {
  struct Case {
    const char* text;
    std::vector<MarkdownSpan> want;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"  ## Title\n", {span(0, 11, SpanKind::heading, 2), span(2, 3, SpanKind::marker)}},
      {"---", {span(0, 3, SpanKind::rule)}},
      {"***\n", {span(0, 4, SpanKind::rule)}},
      {"--", {}},
      {"- - -", {span(0, 1, SpanKind::listMarker)}},  // spaced dashes: a bullet, not a rule
      {"\t- item", {span(1, 1, SpanKind::listMarker)}},
      {"* item", {span(0, 1, SpanKind::listMarker)}},
      {"12. item", {span(0, 3, SpanKind::listMarker)}},
      {" 3. item", {span(1, 2, SpanKind::listMarker)}},
      {"123. item", {}},
      {"12.item", {}},
      {"1.", {}},
      {"a. item", {}},
      {"####### seven", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MarkdownHighlighter::spans(QString::fromUtf8(c.text)), c.want);
  }
}

// The editor colours a line as a heading exactly where the block parser reads one.
TEST(MarkdownHighlighterTest, SharesTheHeadingRule) {
  for (const MarkdownHeadingCase& c : markdownHeadingCases()) {
    SCOPED_TRACE(c.line);
    const QString line = QString::fromUtf8(c.line);
    const auto headings = ofKind(MarkdownHighlighter::spans(line), SpanKind::heading);
    if (c.level == 0) {
      EXPECT_TRUE(headings.empty());
      continue;
    }
    EXPECT_EQ(headings, std::vector<MarkdownSpan>({span(0, line.size(), SpanKind::heading, c.level)}));
  }
}

TEST(MarkdownHighlighterTest, ALongerFenceKeepsAShorterOneInside) {
  const QString text = "````\n```\n# inside\n````\n# after";
  EXPECT_EQ(ofKind(MarkdownHighlighter::spans(text), SpanKind::codeBlock),
            std::vector<MarkdownSpan>({span(0, text.indexOf("# after"), SpanKind::codeBlock)}));
  EXPECT_EQ(ofKind(MarkdownHighlighter::spans(text), SpanKind::heading).size(), 1u);
}

TEST(MarkdownHighlighterTest, FencedBlocksSwallowEverythingInside) {
  const QString text = "# H\n```\n# not\n- no\n**no** `no`\n```\nafter `x`\n";
  const auto spans = MarkdownHighlighter::spans(text);
  const qsizetype open = text.indexOf("```");
  const qsizetype closeEnd = text.indexOf("after");
  std::vector<MarkdownSpan> want = {
      span(0, 4, SpanKind::heading, 1), span(0, 2, SpanKind::marker),
      span(open, closeEnd - open, SpanKind::codeBlock),
  };
  const qsizetype x = text.indexOf("`x`");
  want.push_back(span(x, 3, SpanKind::code));
  want.push_back(span(x, 1, SpanKind::marker));
  want.push_back(span(x + 2, 1, SpanKind::marker));
  EXPECT_EQ(spans, want);

  // An unclosed fence runs to the end of the text, and is listed last of the line pass.
  const QString unclosed = "```\n# inside\n**b**";
  EXPECT_EQ(MarkdownHighlighter::spans(unclosed), std::vector<MarkdownSpan>({span(0, unclosed.size(), SpanKind::codeBlock)}));
}

TEST(MarkdownHighlighterTest, InlineRunsAndTheirMarkers) {
  struct Case {
    const char* text;
    std::vector<MarkdownSpan> want;
  };
  const std::vector<Case> cases = {
      {"a **bold** b",
       {span(2, 8, SpanKind::bold), span(2, 2, SpanKind::marker), span(8, 2, SpanKind::marker)}},
      {"*it* x", {span(0, 4, SpanKind::italic), span(0, 1, SpanKind::marker), span(3, 1, SpanKind::marker)}},
      {"`a **b** c`", {span(0, 11, SpanKind::code), span(0, 1, SpanKind::marker), span(10, 1, SpanKind::marker)}},
      {"**a\nb**", {}},       // emphasis never crosses a line break
      {"*a\nb*", {}},
      {"** a**", {}},         // white space just inside the opening pair
      {"word*not*word", {}},  // italic needs a non-word outside
      {"`a\nb`", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MarkdownHighlighter::spans(QString::fromUtf8(c.text)), c.want);
  }
}

TEST(MarkdownHighlighterTest, RangesAreUtf16UnitsOverSurrogatePairs) {
  // Two emoji (two units each) before the heading text and the bold run.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  ASSERT_EQ(emoji.size(), 2);
  const QString text = emoji + emoji + "\n## " + emoji + " t\n" + emoji + " **" + emoji + "** *é*";
  const auto spans = MarkdownHighlighter::spans(text);
  const qsizetype headingStart = 5;
  const auto headings = ofKind(spans, SpanKind::heading);
  ASSERT_EQ(headings.size(), 1u);
  EXPECT_EQ(headings[0], span(headingStart, 3 + 2 + 3, SpanKind::heading, 2));
  const qsizetype boldStart = text.indexOf("**");
  EXPECT_EQ(ofKind(spans, SpanKind::bold), std::vector<MarkdownSpan>({span(boldStart, 6, SpanKind::bold)}));
  const qsizetype italicStart = text.lastIndexOf("*é*");
  EXPECT_EQ(ofKind(spans, SpanKind::italic), std::vector<MarkdownSpan>({span(italicStart, 3, SpanKind::italic)}));
  // Markers in order: heading's, bold's two pairs, italic's two asterisks.
  EXPECT_EQ(ofKind(spans, SpanKind::marker),
            std::vector<MarkdownSpan>({span(headingStart, 3, SpanKind::marker), span(boldStart, 2, SpanKind::marker),
                                       span(boldStart + 4, 2, SpanKind::marker), span(italicStart, 1, SpanKind::marker),
                                       span(italicStart + 2, 1, SpanKind::marker)}));
}

}  // namespace
