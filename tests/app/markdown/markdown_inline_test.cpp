#include "markdown/markdown_inline.h"

#include <gtest/gtest.h>

namespace {

using MarkdownInline::Rendered;

// The rendering as a readable markup: each run as {flags:text}, flags B(old) I(talic) C(ode)
// S(trike) and L=url for a link.
std::string markup(const Rendered& r) {
  QString out;
  qsizetype at = 0;
  for (const auto& run : r.runs) {
    out += r.text.mid(at, run.start - at);
    QString flags;
    if (run.styles & MarkdownInline::bold) flags += u'B';
    if (run.styles & MarkdownInline::italic) flags += u'I';
    if (run.styles & MarkdownInline::code) flags += u'C';
    if (run.styles & MarkdownInline::strike) flags += u'S';
    if (run.styles & MarkdownInline::link) flags += QStringLiteral("L=") + run.url;
    out += u'{' + flags + u':' + r.text.mid(run.start, run.length) + u'}';
    at = run.start + run.length;
  }
  out += r.text.mid(at);
  return out.toStdString();
}

std::string rendered(const char* text, bool keepingLinks = true) {
  return markup(MarkdownInline::attributed(QString::fromUtf8(text), keepingLinks));
}

struct Case {
  const char* text;
  const char* want;
};

TEST(MarkdownInlineTest, Tildes) {
  const Case cases[] = {
      // Lone tildes never pair up into an accidental strikethrough...
      {"about ~5 min and ~10 files", "about ~5 min and ~10 files"},
      {"about ~5 min", "about ~5 min"},
      {"~a~", "~a~"},
      // ...double ones still strike.
      {"~~gone~~", "{S:gone}"},
      {"keep ~~this~~ and ~that", "keep {S:this} and ~that"},
      {"~~~three~~~", "~~~three~~~"},
      {"~~one~", "~~one~"},
      // Tildes inside code spans are the code's own.
      {"`~` and `~`", "{C:~} and {C:~}"},
      {"`a~b` then ~x~", "{C:a~b} then ~x~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rendered(c.text), c.want);
  }
}

TEST(MarkdownInlineTest, TildeEscaping) {
  const Case cases[] = {
      {"about ~5 min", "about ~5 min"},  // a single lone tilde stays as it is
      {"~a~", "\\~a\\~"},
      {"~~gone~~", "~~gone~~"},
      {"`~` and `~`", "`~` and `~`"},
      {"`~` ~x ~y", "`~` \\~x \\~y"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MarkdownInline::escapingAccidentalStrikethrough(QString::fromUtf8(c.text)).toStdString(), c.want);
  }
}

TEST(MarkdownInlineTest, LinksKeptOrDropped) {
  EXPECT_EQ(rendered("see [the docs](https://example.com/a) now"), "see {L=https://example.com/a:the docs} now");
  EXPECT_EQ(rendered("see [the docs](https://example.com/a) now", false), "see the docs now");
  // Dropping the link keeps the other styles of its text.
  EXPECT_EQ(rendered("[**bold** link](u)", false), "{B:bold} link");
  EXPECT_EQ(rendered("<https://a.b/c>", false), "https://a.b/c");
  EXPECT_EQ(rendered(""), "");
}

// What the text may hold that is never read as markup: raw HTML, entities, image sources,
// reference links without definitions.
TEST(MarkdownInlineTest, OutsideTextStaysLiteral) {
  const Case cases[] = {
      {"<b>bold</b> &amp; &lt;", "<b>bold</b> &amp; &lt;"},
      {"<script>alert(1)</script>", "<script>alert(1)</script>"},
      {"![alt *text*](https://tracker.example/pixel.png)", "alt {I:text}"},
      {"[ref][id] and [id]", "[ref][id] and [id]"},
      {"[x](javascript:alert(1))", "{L=javascript:alert(1):x}"},  // kept; the view refuses to open it
      {"a\\\nb", "a\nb"},                                          // a hard break keeps the line break
      {"two  spaces\nand a break", "two  spaces\nand a break"},  // white space as written
      {"\\*not* \\`code`", "*not* `code`"},
      {"`` a ` b ``", "{C:a ` b}"},
      {"**bold *and italic***", "{B:bold }{BI:and italic}"},
      {"[a](<b c> 'title')", "{L=b c:a}"},
      {"<me@example.com>", "{L=mailto:me@example.com:me@example.com}"},
      {"👍🏽 *é* 🇧🇷", "👍🏽 {I:é} 🇧🇷"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rendered(c.text), c.want);
  }
}

TEST(MarkdownInlineTest, MemoHoldsTwoEntriesPerTextAndEmptiesWhenFull) {
  const qsizetype before = MarkdownInline::memoSize();
  EXPECT_EQ(MarkdownInline::cached(QStringLiteral("*memo*"), true),
            MarkdownInline::attributed(QStringLiteral("*memo*"), true));
  MarkdownInline::cached(QStringLiteral("*memo*"), false);
  MarkdownInline::cached(QStringLiteral("*memo*"), true);  // a hit adds nothing
  EXPECT_EQ(MarkdownInline::memoSize(), before + 2);

  int n = 0;
  while (MarkdownInline::memoSize() < 256) MarkdownInline::cached(QStringLiteral("key %1").arg(n++), true);
  MarkdownInline::cached(QStringLiteral("the 257th"), true);
  EXPECT_EQ(MarkdownInline::memoSize(), 1);
  EXPECT_EQ(markup(MarkdownInline::cached(QStringLiteral("the 257th"), true)), "the 257th");
}

}  // namespace
