#include "markdown/markdown_edit.h"

#include <gtest/gtest.h>

namespace MarkdownEdit {
void PrintTo(const Result& r, std::ostream* os) {
  *os << "\"" << r.text.toStdString() << "\" {" << r.selection.location << "," << r.selection.length << "}";
}
}  // namespace MarkdownEdit

namespace {

using MarkdownEdit::Result;

TEST(MarkdownEditTest, WrapCases) {
  struct Case {
    const char* text;
    Utf16Range selection;
    const char* marker;
    const char* wantText;
    Utf16Range wantSelection;
  };
  const Case cases[] = {
      {"", {0, 0}, "**", "****", {2, 0}},
      {"****", {2, 0}, "**", "", {0, 0}},           // an empty caret between the pairs unwraps
      {"word", {0, 4}, "*", "*word*", {1, 4}},
      {"*word*", {1, 4}, "*", "word", {0, 4}},
      {"**b**", {0, 5}, "**", "****b****", {2, 5}},  // selected with its markers: wrapped again
      {"**x", {0, 1}, "**", "******x", {2, 1}},       // location 0 never unwraps
      {"abc", {10, 10}, "`", "abc``", {4, 0}},      // out of range: clamped
      {"abc", {-3, -1}, "`", "``abc", {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MarkdownEdit::toggleWrap(QString::fromUtf8(c.text), c.selection, QString::fromUtf8(c.marker)),
              (Result{QString::fromUtf8(c.wantText), c.wantSelection}));
  }
}

TEST(MarkdownEditTest, WrapRoundTripsRestoreTextAndSelection) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString text = "say " + emoji + " hi and more";
  for (const char* marker : {"**", "*", "`"}) {
    SCOPED_TRACE(marker);
    const Utf16Range selection{4, 5};  // the emoji (two units) and " hi"
    const Result once = MarkdownEdit::toggleWrap(text, selection, marker);
    EXPECT_NE(once.text, text);
    EXPECT_EQ(once.text.mid(once.selection.location, once.selection.length), emoji + " hi");
    const Result twice = MarkdownEdit::toggleWrap(once.text, once.selection, marker);
    EXPECT_EQ(twice, (Result{text, selection}));
  }
}

TEST(MarkdownEditTest, PrefixCases) {
  struct Case {
    const char* text;
    Utf16Range selection;
    const char* prefix;
    const char* wantText;
    Utf16Range wantSelection;
  };
  const Case cases[] = {
      {"a\nb\n", {0, 4}, "- ", "- a\n- b\n", {0, 8}},
      {"- a\n- b\n", {0, 8}, "- ", "a\nb\n", {0, 4}},
      {"- a\nb", {0, 5}, "- ", "- - a\n- b", {0, 9}},    // mixed: prefixes added to all
      {"  - a", {3, 0}, "- ", "  a", {0, 3}},            // indented prefix removed, indent kept
      {"last", {2, 0}, "1. ", "1. last", {0, 7}},         // no line feed added
      {"### Deep", {0, 0}, "## ", "## ### Deep", {0, 11}},  // literal: ### is not ##
      {"x\n\ny", {0, 4}, "- ", "- x\n- \n- y", {0, 10}},   // a blank line makes it add
      {"- x\n- \n- y", {0, 10}, "- ", "- - x\n- - \n- - y", {0, 16}},
      {"one\ntwo\nthree", {5, 0}, "- ", "one\n- two\nthree", {4, 6}},  // only the touched line
      {"one\ntwo", {99, 5}, "- ", "one\n- two", {4, 5}},             // clamped to the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MarkdownEdit::togglePrefix(QString::fromUtf8(c.text), c.selection, QString::fromUtf8(c.prefix)),
              (Result{QString::fromUtf8(c.wantText), c.wantSelection}));
  }
}

TEST(MarkdownEditTest, PrefixRoundTripsOnCRLFText) {
  const QString text = "intro\r\nfirst\r\nsecond\r\noutro";
  const Utf16Range selection{text.indexOf("first") + 1, 8};  // touches "first" and "second"
  for (const char* prefix : {"## ", "- ", "1. "}) {
    SCOPED_TRACE(prefix);
    const Result once = MarkdownEdit::togglePrefix(text, selection, prefix);
    EXPECT_EQ(once.text, "intro\r\n" + QString(prefix) + "first\r\n" + prefix + "second\r\noutro");
    EXPECT_EQ(once.selection.location, 7);
    const Result twice = MarkdownEdit::togglePrefix(once.text, once.selection, prefix);
    EXPECT_EQ(twice.text, text);
    EXPECT_EQ(twice.selection, (Utf16Range{7, 15}));
  }
}

}  // namespace
