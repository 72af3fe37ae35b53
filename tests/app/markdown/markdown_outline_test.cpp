#include "markdown/markdown_outline.h"

#include <gtest/gtest.h>

#include "kit/text/graphemes.h"
#include "markdown/markdown_parser.h"
#include "support/markdown_heading_cases.h"

namespace {

TEST(MarkdownParserTest, HeadingLines) {
  struct Case {
    const char* line;
    int level;  // 0: not a heading
    const char* title;
  };
  const Case cases[] = {
      {"# Title", 1, "Title"},       {"###### Six", 6, "Six"},      {"####### Seven", 0, ""},
      {"#NoSpace", 0, ""},           {"###", 0, ""},                {"", 0, ""},
      {"## ", 2, ""},                {"##   spaced", 2, "  spaced"}, {"#\tTab", 0, ""},
      {"text # not", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto heading = MarkdownParser::heading(QString::fromUtf8(c.line));
    if (c.level == 0) {
      EXPECT_FALSE(heading);
    } else {
      ASSERT_TRUE(heading);
      EXPECT_EQ(heading->level, c.level);
      EXPECT_EQ(heading->title, QString::fromUtf8(c.title));
    }
  }
}

QStringList titles(const std::vector<MarkdownHeading>& headings) {
  QStringList out;
  for (const auto& h : headings) out << h.title;
  return out;
}

// The outline reads a line as a heading exactly where the block parser does.
TEST(MarkdownOutlineTest, SharesTheHeadingRule) {
  for (const MarkdownHeadingCase& c : markdownHeadingCases()) {
    SCOPED_TRACE(c.line);
    const auto headings = MarkdownOutline::headings(QString::fromUtf8(c.line));
    if (c.level == 0) {
      EXPECT_TRUE(headings.empty());
      continue;
    }
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_EQ(headings[0].level, c.level);
    EXPECT_EQ(headings[0].title, QString::fromUtf8(c.title));
  }
}

// A block fenced by four backticks holds a line of three: the headings after it still count.
TEST(MarkdownOutlineTest, ALongerFenceKeepsAShorterOneInside) {
  const QString text = "x\n\n## Log\n\n````text\na\n```\n# not a heading\n````\n\n## Log (2)\n";
  EXPECT_EQ(titles(MarkdownOutline::headings(text)), QStringList({"Log", "Log (2)"}));
}

TEST(MarkdownOutlineTest, FencesLevelsAndRanges) {
  const QString text =
      "Intro\n"             // 0..5
      "# One\n"             // 6
      "## Sub\n"            // 12
      "```\n"               // 19
      "# not a heading\n"   //
      "  ```\n"             // an indented fence still closes
      "####### seven\n"
      "# Two\n"
      "  ### Deep\n"
      "## Back\n"
      "tail";
  const auto headings = MarkdownOutline::headings(text);
  ASSERT_EQ(titles(headings), QStringList({"One", "Sub", "Two", "Deep", "Back"}));
  const qsizetype two = text.indexOf("# Two");
  EXPECT_EQ(headings[0].offset, 6);
  EXPECT_EQ(headings[0].rangeEnd, two);  // level 1 ends at the next level 1
  EXPECT_EQ(headings[1].rangeEnd, two);  // and so does the level 2 between them
  EXPECT_EQ(headings[3].offset, text.indexOf("### Deep"));  // line position plus the indent
  EXPECT_EQ(headings[3].rangeEnd, text.indexOf("## Back"));
  EXPECT_EQ(headings[4].rangeEnd, text.size());  // the last section ends at the total
  EXPECT_EQ(headings[2].rangeEnd, text.size());

  // Skipped levels add nothing to a path.
  EXPECT_EQ(headings[3].path, QStringList({"Two", "Deep"}));
  EXPECT_EQ(headings[4].path, QStringList({"Two", "Back"}));
  EXPECT_EQ(headings[1].path, QStringList({"One", "Sub"}));

  EXPECT_TRUE(MarkdownOutline::headings("no headings\nat all").empty());
  EXPECT_FALSE(MarkdownOutline::section("no headings", "no"));
  EXPECT_FALSE(MarkdownOutline::heading(0, "no headings"));
}

TEST(MarkdownOutlineTest, PositionsCountCharactersAndDoNotDriftOnCRLF) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x92\xBB");  // one character
  const QString text = "a" + emoji + "\r\n# First\r\nbody\r\n## Second\r\nend";
  const auto headings = MarkdownOutline::headings(text);
  ASSERT_EQ(headings.size(), 2u);
  EXPECT_EQ(headings[0].title, "First");  // the CR is part of the terminator
  EXPECT_EQ(headings[0].offset, 3);        // a, the emoji, CR LF
  EXPECT_EQ(headings[1].offset, 3 + 8 + 5);  // "# First" CRLF "body" CRLF
  EXPECT_EQ(headings[1].rangeEnd, 3 + 8 + 5 + 10 + 3);
  EXPECT_EQ(MarkdownOutline::body(headings[1], text), "## Second\r\nend");
}

// Offsets stay right past text the fast character count cannot step over on its own: combining
// marks, flags and CJK before a heading, an indented heading, and headings inside a fence.
TEST(MarkdownOutlineTest, OffsetsPastJoinedCharacters) {
  const QString text = QString::fromUtf8(
      "caf\x65\xCC\x81 \xF0\x9F\x87\xA7\xF0\x9F\x87\xB7\n# One \xE6\xBC\xA2\n\xE6\xBC\xA2\xE5\xAD\x97\r\n"
      "  ## Two\n```\n# fenced \xCC\x81\n```\n\t### Three\nn\xCC\x83\xCC\x83o");
  const std::vector<qsizetype> bounds = Graphemes::boundaries(text);
  const auto headings = MarkdownOutline::headings(text);
  ASSERT_EQ(titles(headings), QStringList({QString::fromUtf8("One \xE6\xBC\xA2"), "Two", "Three"}));
  EXPECT_EQ(headings[0].offset, Graphemes::characterAt(bounds, text.indexOf("# One")));
  EXPECT_EQ(headings[1].offset, Graphemes::characterAt(bounds, text.indexOf("## Two")));
  EXPECT_EQ(headings[2].offset, Graphemes::characterAt(bounds, text.indexOf("### Three")));
  EXPECT_EQ(headings[0].offset, 7);  // c a f e-acute space flag LF
  EXPECT_EQ(headings[2].rangeEnd, qsizetype(bounds.size()) - 1);  // runs to the last character, n with two tildes
}

TEST(MarkdownOutlineTest, SectionQueries) {
  const QString text =
      "# Guide\n"
      "## Setup Notes\n"
      "### Linux\n"
      "# Reference\n"
      "## setup\n"
      "## Linux\n";
  struct Case {
    const char* query;
    const char* wantTitle;  // nullptr: no answer
    qsizetype wantOffset;
  };
  const qsizetype refLinux = text.indexOf("\n## Linux") + 1;
  const Case cases[] = {
      {"guide > setup notes > LINUX", "Linux", text.indexOf("### Linux")},  // path, any case
      {"Reference > Linux", "Linux", refLinux},
      {"Guide > Wrong > Linux", "Linux", text.indexOf("### Linux")},  // falls back to the title
      {"  Setup  ", "setup", text.indexOf("## setup")},  // case-insensitive beats an earlier prefix
      {"Setup N", "Setup Notes", text.indexOf("## Setup Notes")},  // prefix
      {"Reference", "Reference", text.indexOf("# Reference")},
      {" > ", nullptr, 0},
      {"", nullptr, 0},
      {"Missing", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const auto found = MarkdownOutline::section(text, QString::fromUtf8(c.query));
    if (!c.wantTitle) {
      // " > " trims to ">", whose parts are empty: the whole query is the title, found nowhere.
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title, c.wantTitle);
    EXPECT_EQ(found->offset, c.wantOffset);
  }
}

TEST(MarkdownOutlineTest, BodyAndInnermostSection) {
  const QString text = "preface\n# A\nalpha\n## B\nbeta\n\n# C\ngamma\n\n\n";
  const auto headings = MarkdownOutline::headings(text);
  ASSERT_EQ(headings.size(), 3u);
  EXPECT_EQ(MarkdownOutline::body(headings[0], text), "# A\nalpha\n## B\nbeta");
  EXPECT_EQ(MarkdownOutline::body(headings[2], text), "# C\ngamma");  // no trailing line feeds

  EXPECT_FALSE(MarkdownOutline::heading(2, text));  // before the first heading
  EXPECT_EQ(MarkdownOutline::heading(text.indexOf("beta"), text)->title, "B");   // innermost
  EXPECT_EQ(MarkdownOutline::heading(text.indexOf("alpha"), text)->title, "A");
  EXPECT_EQ(MarkdownOutline::heading(text.indexOf("# C"), text)->title, "C");
  // A heading at the very end has an empty range; its offset still answers.
  const QString trailing = "# X\n# Y";
  EXPECT_EQ(MarkdownOutline::heading(trailing.size() - 3, trailing)->title, "Y");
}

TEST(MarkdownOutlineTest, UniqueTitles) {
  EXPECT_EQ(MarkdownOutline::uniqueTitle("  \n", {}), "Nota");
  EXPECT_EQ(MarkdownOutline::uniqueTitle(" Plan ", {"plan"}), "Plan");  // case-sensitive
  EXPECT_EQ(MarkdownOutline::uniqueTitle("Plan", {"Plan", "Plan (2)"}), "Plan (3)");
  QSet<QString> taken{"Nota"};
  for (int n = 2; n <= 99; ++n) taken.insert(QString("Nota (%1)").arg(n));
  const QString random = MarkdownOutline::uniqueTitle("", taken);
  EXPECT_TRUE(QRegularExpression("^Nota \\([0-9A-F]{4}\\)$").match(random).hasMatch()) << random.toStdString();
}

}  // namespace
