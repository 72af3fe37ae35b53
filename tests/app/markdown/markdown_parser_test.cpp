#include "markdown/markdown_parser.h"

#include <gtest/gtest.h>

#include "support/markdown_heading_cases.h"

void PrintTo(const MarkdownBlock& b, std::ostream* os) {
  *os << "{kind " << static_cast<int>(b.kind) << " level " << b.level << " number " << b.number << " '"
      << b.text.toStdString() << "'}";
}

namespace {

using Kind = MarkdownBlock::Kind;

MarkdownBlock block(Kind kind, const char* text = "", int level = 0, int number = 0) {
  MarkdownBlock b;
  b.kind = kind;
  b.text = QString::fromUtf8(text);
  b.level = level;
  b.number = number;
  return b;
}
MarkdownBlock paragraph(const char* text) { return block(Kind::paragraph, text); }

TEST(MarkdownParserTest, HeadingRule) {
  for (const MarkdownHeadingCase& c : markdownHeadingCases()) {
    SCOPED_TRACE(c.line);
    const auto heading = MarkdownParser::heading(QString::fromUtf8(c.line));
    if (c.level == 0) {
      EXPECT_FALSE(heading);
      EXPECT_EQ(MarkdownParser::parse(QString::fromUtf8(c.line)), std::vector<MarkdownBlock>{paragraph(c.line)});
      continue;
    }
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->level, c.level);
    EXPECT_EQ(heading->title, QString::fromUtf8(c.title));
    EXPECT_EQ(MarkdownParser::parse(QString::fromUtf8(c.line)),
              std::vector<MarkdownBlock>{block(Kind::heading, c.title, c.level)});
  }
}

TEST(MarkdownParserTest, OneLineBlocks) {
  struct Case {
    const char* text;
    std::vector<MarkdownBlock> want;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"\n  \n\t\n", {}},
      {"---", {block(Kind::rule)}},
      {"***", {block(Kind::rule)}},
      {"___", {block(Kind::rule)}},
      {"-----", {block(Kind::rule)}},
      {"--", {paragraph("--")}},
      {"-*-", {paragraph("-*-")}},
      {"- - -", {block(Kind::bullet, "- -")}},
      {"* * *", {block(Kind::bullet, "* *")}},
      {"- item", {block(Kind::bullet, "item")}},
      {"* item", {block(Kind::bullet, "item")}},
      {"   - indented", {block(Kind::bullet, "indented")}},  // never nested
      {"+ item", {paragraph("+ item")}},
      {"-", {paragraph("-")}},
      {"- ", {paragraph("-")}},  // the trailing space is trimmed away
      {"1. one", {block(Kind::ordered, "one", 0, 1)}},
      {"42. x", {block(Kind::ordered, "x", 0, 42)}},
      {"-1. minus", {block(Kind::ordered, "minus", 0, -1)}},
      {"123. x", {paragraph("123. x")}},
      {"1.x", {paragraph("1.x")}},
      {"1.", {paragraph("1.")}},
      {". x", {paragraph(". x")}},
      {"a. x", {paragraph("a. x")}},
      {"+. x", {paragraph("+. x")}},
      {"1 . x", {paragraph("1 . x")}},
      {"1.  two spaces", {block(Kind::ordered, " two spaces", 0, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MarkdownParser::parse(QString::fromUtf8(c.text)), c.want);
  }
}

TEST(MarkdownParserTest, ParagraphsAndTheLinesThatEndThem) {
  struct Case {
    const char* text;
    std::vector<MarkdownBlock> want;
  };
  const std::vector<Case> cases = {
      {"line one\nline two", {paragraph("line one line two")}},
      {"  spaced  \n\tline", {paragraph("spaced line")}},
      {"a\n\nb", {paragraph("a"), paragraph("b")}},
      {"text\n# Head", {paragraph("text"), block(Kind::heading, "Head", 1)}},
      {"text\n- item\nmore", {paragraph("text"), block(Kind::bullet, "item"), paragraph("more")}},
      {"text\n3. a\n7. b", {paragraph("text"), block(Kind::ordered, "a", 0, 3), block(Kind::ordered, "b", 0, 7)}},
      {"text\n---\nafter", {paragraph("text"), block(Kind::rule), paragraph("after")}},
      {"text\n```\ncode\n```\nafter", {paragraph("text"), block(Kind::code, "code"), paragraph("after")}},
      {"text\n", {paragraph("text")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MarkdownParser::parse(QString::fromUtf8(c.text)), c.want);
  }
}

TEST(MarkdownParserTest, FencedCode) {
  struct Case {
    const char* text;
    std::vector<MarkdownBlock> want;
  };
  const std::vector<Case> cases = {
      // The language is ignored and indentation inside is kept.
      {"```swift\n  let a = 1\n```", {block(Kind::code, "  let a = 1")}},
      {"```\n```", {block(Kind::code, "")}},
      {"```\n# not a heading\n- nor an item\n```", {block(Kind::code, "# not a heading\n- nor an item")}},
      // An unclosed fence takes the rest of the text, a final empty line included.
      {"```\na\n\nb\n", {block(Kind::code, "a\n\nb\n")}},
      // Fences are recognised trimmed, and what follows the closing backticks is ignored.
      {"  ```\nx\n  ```` tail\nafter", {block(Kind::code, "x"), paragraph("after")}},
      {"```\n\ttab\n```\n```\nsecond\n```", {block(Kind::code, "\ttab"), block(Kind::code, "second")}},
      // A longer fence closes only at a run as long: the shorter one inside is the body's.
      {"````text\na\n```\nb\n````\n## After", {block(Kind::code, "a\n```\nb"), block(Kind::heading, "After", 2)}},
      {"```\nx\n`````\ny", {block(Kind::code, "x"), paragraph("y")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MarkdownParser::parse(QString::fromUtf8(c.text)), c.want);
  }
}

}  // namespace
