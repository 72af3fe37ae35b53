// The terminal's own screen as programs draw on it: erases, inserts and deletes, scroll regions
// and margins, protected cells, line attributes; the lines it hands to the scrollback and their
// wrap record across scrolls; the alternate screen; reverse video.
#include <QStringList>

#include "platform/terminal/terminal_surface.h"
#include "surface_logical_lines.h"

namespace {

// The screen's rows without trailing blanks.
QStringList screenRowsOf(const TerminalSurface& s) {
  QStringList rows;
  for (int row = 0; row < s.rows(); ++row) rows << terminaltest::trimmedRow(s, row);
  return rows;
}

QStringList scrollbackTextsOf(const TerminalSurface& s) {
  QStringList lines;
  for (int i = 0; i < s.scrollback().size(); ++i) lines << s.scrollback().text(i);
  return lines;
}

}  // namespace

TEST(TerminalScreen, EscapeSequencesDrawTheExpectedRows) {
  struct Case {
    const char* name;
    QByteArray bytes;  // on a 4 x 10 screen
    QStringList rows;
  };
  const Case cases[] = {
      {"erase to the end of the line", "abcdef\x1b[1;3H\x1b[K", {"ab", "", "", ""}},
      {"erase to the start of the line", "abcdef\x1b[1;3H\x1b[1K", {"   def", "", "", ""}},
      {"erase the line", "abc\r\ndef\x1b[1;2H\x1b[2K", {"", "def", "", ""}},
      {"erase below", "abc\r\ndef\r\nghi\x1b[2;2H\x1b[J", {"abc", "d", "", ""}},
      {"erase above", "abc\r\ndef\r\nghi\x1b[2;2H\x1b[1J", {"", "  f", "ghi", ""}},
      {"erase characters", "abcdef\x1b[1;2H\x1b[3X", {"a   ef", "", "", ""}},
      {"insert characters", "abcdef\x1b[1;2H\x1b[2@", {"a  bcdef", "", "", ""}},
      {"insert pushes characters off the edge", "abcdefghi\x1b[1;1H\x1b[3@", {"   abcdefg", "", "", ""}},
      {"delete characters", "abcdef\x1b[1;2H\x1b[2P", {"adef", "", "", ""}},
      {"insert a line", "aa\r\nbb\r\ncc\r\ndd\x1b[2;1H\x1b[L", {"aa", "", "bb", "cc"}},
      {"delete a line", "aa\r\nbb\r\ncc\r\ndd\x1b[2;1H\x1b[M", {"aa", "cc", "dd", ""}},
      {"line feed at the bottom of a region",
       "\x1b[4;1Hzz\x1b[2;3r\x1b[1;1Haa\r\nbb\r\ncc\r\ndd",
       {"aa", "cc", "dd", "zz"}},
      {"scroll up within a region", "\x1b[4;1Hzz\x1b[1;1Haa\r\nbb\r\ncc\x1b[2;3r\x1b[S", {"aa", "cc", "", "zz"}},
      {"scroll down the whole screen", "aa\r\nbb\x1b[T", {"", "aa", "bb", ""}},
      {"scroll further than the screen", "aa\r\nbb\r\ncc\x1b[9T", {"", "", "", ""}},
      {"scroll within left and right margins",
       "\x1b[1;1Habcdefgh\x1b[2;1Hijklmnop\x1b[?69h\x1b[3;6s\x1b[1;2r\x1b[S",
       {"abklmngh", "ij    op", "", ""}},
      {"insert characters within the right margin", "abcdefgh\x1b[?69h\x1b[1;5s\x1b[1;2H\x1b[@", {"a bcdfgh", "", "", ""}},
      {"screen alignment pattern", "ab\x1b#8", {"EEEEEEEEEE", "EEEEEEEEEE", "EEEEEEEEEE", "EEEEEEEEEE"}},
      {"selective erase of the line spares protected cells", "a\x1b[1\"qbc\x1b[0\"qd\x1b[?2K", {" bc", "", "", ""}},
      {"selective erase of the screen spares protected cells",
       "\x1b[1\"qxy\x1b[0\"qz\r\nwv\x1b[?2J",
       {"xy", "", "", ""}},
      {"a plain erase takes protected cells too", "\x1b[1\"qxy\x1b[0\"q\x1b[2J", {"", "", "", ""}},
      {"a wide character's right half written over", "a\xe7\x95\x8c\x1b[1;3Hx", {"a\u754cx", "", "", ""}},
      {"a double-width line keeps its left half", "abcdefgh\x1b#6", {"abcde", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalSurface s(4, 10);
    s.feed(c.bytes);
    EXPECT_EQ(screenRowsOf(s), c.rows);
  }
}

TEST(TerminalScreen, ErasedAndInsertedCellsTakeTheCurrentBackground) {
  struct Case {
    const char* name;
    QByteArray bytes;  // on a 4 x 10 screen
    int row, column;
    int background;  // palette index; -1: the default
  };
  const Case cases[] = {
      {"erase the screen", "\x1b[41m\x1b[2J", 3, 9, 1},
      {"erase to the end of the line", "ab\x1b[42m\x1b[K", 0, 5, 2},
      {"text before the erase keeps its own", "ab\x1b[42m\x1b[K", 0, 0, -1},
      {"inserted line", "ab\x1b[43m\x1b[L", 0, 0, 3},
      {"inserted characters", "abc\x1b[44m\x1b[1;1H\x1b[@", 0, 0, 4},
      {"line scrolled in at the bottom", "\x1b[45m\r\n\r\n\r\n\n", 3, 0, 5},
      {"row added by a taller screen", "", 3, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalSurface s(4, 10);
    s.feed(c.bytes);
    const TerminalColor expected = c.background < 0 ? TerminalColor{} : TerminalColor::byIndex(static_cast<quint8>(c.background));
    EXPECT_EQ(s.cellAt(c.row, c.column).style.background, expected);
  }
}

// A region whose top is the screen's top hands the lines leaving it to the scrollback, with
// their wrap record; one below the top loses them; rows outside the region stay.
TEST(TerminalScreen, LinesLeavingTheTopKeepTheirTextAndWrapRecord) {
  struct Case {
    const char* name;
    QByteArray bytes;  // on a 3 x 5 screen
    QStringList scrollback;
    std::vector<int> scrollbackWraps;
    QStringList rows;
    std::vector<bool> rowWraps;
  };
  const Case cases[] = {
      {"the whole screen",
       "abcdefgh\r\nxy\r\n1\r\n2",
       {"abcde", "fgh"},
       {5, 0},
       {"xy", "1", "2"},
       {false, false, false}},
      {"a region at the top",
       "\x1b[3;1Hzz\x1b[1;2r\x1b[1;1Habcdefghijkl",
       {"abcde"},
       {5},
       {"fghij", "kl", "zz"},
       {true, false, false}},
      {"a region below the top",
       "top\x1b[2;3r\x1b[2;1Habcdefghijkl",
       {},
       {},
       {"top", "fghij", "kl"},
       {false, true, false}},
      {"a wide character that did not fit",
       "abcd\xe7\x95\x8cz\r\n1\r\n2",
       {"abcd"},
       {4},
       {"\u754cz", "1", "2"},
       {false, false, false}},
      {"CR LF is no wrap", "abcde\r\nfg\r\n1\r\n2", {"abcde"}, {0}, {"fg", "1", "2"}, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalSurface s(3, 5);
    s.feed(c.bytes);
    EXPECT_EQ(scrollbackTextsOf(s), c.scrollback);
    std::vector<int> wraps;
    for (int i = 0; i < s.scrollback().size(); ++i) wraps.push_back(s.scrollback().wrapWidth(i));
    EXPECT_EQ(wraps, c.scrollbackWraps);
    EXPECT_EQ(screenRowsOf(s), c.rows);
    std::vector<bool> rowWraps;
    for (int row = 0; row < s.rows(); ++row) rowWraps.push_back(s.rowWraps(row));
    EXPECT_EQ(rowWraps, c.rowWraps);
  }
}

TEST(TerminalScreen, TheAlternateScreenFeedsNoScrollbackAndKeepsTheMainScreensRecord) {
  TerminalSurface s(3, 5);
  s.feed("abcdefg");
  ASSERT_TRUE(s.rowWraps(0));
  s.feed("\x1b[?1049h\x1b[H" "1\r\n2\r\n3\r\n4\r\n5678901");
  EXPECT_EQ(s.scrollback().size(), 0);
  EXPECT_EQ(s.bufferLineCount(), 3);
  EXPECT_FALSE(s.rowWraps(1));  // the alternate screen keeps no record
  EXPECT_EQ(screenRowsOf(s), (QStringList{"4", "56789", "01"}));
  s.feed("\x1b[?1049l");
  EXPECT_EQ(s.scrollback().size(), 0);
  EXPECT_EQ(screenRowsOf(s), (QStringList{"abcde", "fg", ""}));
  EXPECT_TRUE(s.rowWraps(0));
  // Text after the return runs on into the scrollback as before.
  s.feed("\r\n\r\nxyz");
  EXPECT_EQ(scrollbackTextsOf(s), (QStringList{"abcde"}));
  EXPECT_EQ(s.scrollback().wrapWidth(0), 5);
}

// Reverse video of the whole screen is the surface's flag, which the painter applies once: the
// cells keep the reverse attribute the program gave them.
TEST(TerminalScreen, ReverseVideoLeavesTheCellsOwnAttribute) {
  TerminalSurface s(3, 10);
  s.feed("\x1b[?5hab\x1b[7mc\x1b[0m");
  EXPECT_TRUE(s.reverseVideo());
  EXPECT_FALSE(s.cellAt(0, 0).style.reverse);
  EXPECT_TRUE(s.cellAt(0, 2).style.reverse);
  EXPECT_FALSE(s.cellAt(0, 5).style.reverse);  // an empty cell too
  // The line that leaves for the scrollback keeps the same attributes.
  s.feed("\r\n\r\n\r\nd");
  ASSERT_EQ(s.scrollback().size(), 1);
  std::vector<TerminalCell> line(10);
  s.bufferLineCells(0, line.data());
  EXPECT_FALSE(line[0].style.reverse);
  EXPECT_TRUE(line[2].style.reverse);
  s.feed("\x1b[?5l");
  EXPECT_FALSE(s.reverseVideo());
}
