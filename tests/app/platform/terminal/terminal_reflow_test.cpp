// Re-wrapping on a change of width: the soft-wrap record, the scrollback and the main screen,
// the cursor, and the alternate screen left alone.
#include <QSignalSpy>

#include "platform/terminal/terminal_reflow.h"
#include "platform/terminal/terminal_surface.h"
#include "surface_logical_lines.h"

namespace {

using terminaltest::logicalLines;
using terminaltest::trimmedRow;

QByteArray eightyColumns(char c) { return QByteArray(76, c) + "-END"; }

}  // namespace

TEST(TerminalReflow, TheWrapRecordFollowsWhatTheProgramWrote) {
  struct Case {
    const char* name;
    QByteArray bytes;  // on a 4 x 10 screen
    bool firstRowWraps;
  };
  const Case cases[] = {
      {"text running on", "abcdefghijKL", true},
      {"a style change between", "abcdefghij\x1b[31mK", true},
      {"the wrap in a later write", "abcdefghij", false},  // fed on its own: the next case goes on
      {"line end after a full row", "abcdefghij\r\nKL", false},
      {"cursor moved to the next row", "abcdefghij\x1b[2;1HK", false},
      {"autowrap off", "\x1b[?7labcdefghijKL", false},
      {"a wide character that did not fit", "abcdefghi\xe4\xb8\xad", true},
      {"the row erased afterwards", "abcdefghijKL\x1b[1;1H\x1b[2K", false},
      {"the row end erased afterwards", "abcdefghijKL\x1b[1;5H\x1b[K", false},
      {"full row written again and ended", "abcdefghijKL\x1b[1;1H0123456789\r\n", false},
  };
  for (const Case& c : cases) {
    TerminalSurface s(4, 10);
    s.feed(c.bytes);
    EXPECT_EQ(s.rowWraps(0), c.firstRowWraps) << c.name;
  }
  // The pending wrap crosses feeds.
  TerminalSurface split(4, 10);
  split.feed("abcdefghij");
  split.feed("K");
  EXPECT_TRUE(split.rowWraps(0));
  // The record scrolls with its rows, into the scrollback too.
  TerminalSurface scrolled(2, 10);
  scrolled.feed("abcdefghijKL\r\nx\r\ny");
  ASSERT_EQ(scrolled.scrollback().size(), 2);
  EXPECT_EQ(scrolled.scrollback().wrapWidth(0), 10);
  EXPECT_EQ(scrolled.scrollback().wrapWidth(1), 0);
  EXPECT_FALSE(scrolled.rowWraps(0));
  // A line inserted above moves it down.
  TerminalSurface inserted(4, 10);
  inserted.feed("abcdefghijKL\x1b[1;1H\x1b[L");
  EXPECT_FALSE(inserted.rowWraps(0));
  EXPECT_TRUE(inserted.rowWraps(1));
}

TEST(TerminalReflow, LinesCutByANarrowerCardComeBackWholeAndTheCursorStaysOnItsCharacter) {
  TerminalSurface s(24, 80);
  s.feed(eightyColumns('a') + "\r\n" + eightyColumns('b') + "\r\n" + eightyColumns('c') + "\r\n$ ");
  const QStringList written = logicalLines(s);
  ASSERT_EQ(written.size(), 4);
  s.resize(24, 30);
  EXPECT_EQ(trimmedRow(s, 0), QString(30, QLatin1Char('a')));
  EXPECT_EQ(trimmedRow(s, 2), QString(16, QLatin1Char('a')) + QStringLiteral("-END"));
  EXPECT_EQ(trimmedRow(s, 9), QStringLiteral("$"));
  EXPECT_EQ(s.cursorPosition(), QPoint(2, 9));
  EXPECT_EQ(logicalLines(s), written);
  s.resize(24, 80);
  EXPECT_EQ(trimmedRow(s, 0), QString::fromLatin1(eightyColumns('a')));
  EXPECT_EQ(trimmedRow(s, 2), QString::fromLatin1(eightyColumns('c')));
  EXPECT_EQ(s.cursorPosition(), QPoint(2, 3));
  // What is typed next lands after the prompt.
  s.feed("ls");
  EXPECT_EQ(trimmedRow(s, 3), QStringLiteral("$ ls"));
}

TEST(TerminalReflow, TheScrollbackReWrapsWithTheScreen) {
  TerminalSurface s(3, 10);
  // 25-, 3- and 12-character lines, and a prompt: most of it in the scrollback.
  s.feed("0123456789abcdefghijKLMNO\r\nxyz\r\n0123456789+-\r\n> ");
  const QStringList written = logicalLines(s);
  ASSERT_EQ(written, (QStringList{"0123456789abcdefghijKLMNO", "xyz", "0123456789+-", ">"}));
  for (const int width : {40, 7, 3, 10, 26}) {
    s.resize(3, width);
    EXPECT_EQ(logicalLines(s), written) << width;
    EXPECT_EQ(trimmedRow(s, s.cursorPosition().y()), QStringLiteral(">")) << width;
    EXPECT_EQ(s.cursorPosition().x(), 2) << width;
  }
  // At 40 columns everything fits on the screen and in the scrollback's place nothing is left.
  s.resize(6, 40);
  EXPECT_EQ(s.scrollback().size(), 0);
  EXPECT_EQ(trimmedRow(s, 0), QStringLiteral("0123456789abcdefghijKLMNO"));
}

TEST(TerminalReflow, TheCursorKeepsItsCellAtEveryWidth) {
  TerminalSurface s(24, 20);
  QByteArray written;
  s.setWriter([&written](const char* data, std::size_t n) { written.append(data, static_cast<qsizetype>(n)); });
  s.feed("0123456789abcdefghijKLMNOPQRSTUVWXYZ\x1b[2;3H");  // on the M, 22 cells into the text
  ASSERT_EQ(s.cellAt(1, 2).text(), QStringLiteral("M"));
  for (const int width : {40, 7, 23, 22, 2, 80}) {
    s.resize(24, width);
    const QPoint cursor = s.cursorPosition();
    EXPECT_EQ(cursor, QPoint(22 % width, 22 / width)) << width;
    EXPECT_EQ(s.cellAt(cursor.y(), cursor.x()).text(), QStringLiteral("M")) << width;
  }
  // The program asking where the cursor is hears the same.
  written.clear();
  s.resize(24, 7);
  s.feed("\x1b[6n");
  EXPECT_EQ(written, QByteArray("\x1b[4;2R"));
  // After a glyph in the last column the cursor stands after it: the next one follows it.
  TerminalSurface pending(4, 10);
  pending.feed("abcdefghij");
  pending.resize(4, 15);
  pending.feed("K");
  EXPECT_EQ(trimmedRow(pending, 0), QStringLiteral("abcdefghijK"));
}

TEST(TerminalReflow, WideCharactersStylesAndMarksSurviveTheCut) {
  TerminalSurface s(6, 10);
  // A red word across the cut, a wide character at the new width's edge, a combining mark.
  s.feed("ab\x1b[41mcdefgh\x1b[0mi\xe4\xb8\xad" "e\xcc\x81z");
  s.resize(6, 5);
  EXPECT_EQ(trimmedRow(s, 0), QStringLiteral("abcde"));
  EXPECT_EQ(s.cellAt(0, 4).style.background, TerminalColor::byIndex(1));
  EXPECT_EQ(s.cellAt(1, 0).style.background, TerminalColor::byIndex(1));
  EXPECT_TRUE(s.cellAt(1, 3).style.background.isDefault());
  EXPECT_EQ(trimmedRow(s, 1), QStringLiteral("fghi"));  // the wide character does not fit in the fifth cell
  EXPECT_EQ(s.cellAt(2, 0).width, 2);
  EXPECT_EQ(s.cellAt(2, 2).text(), QString::fromUtf8("e\xcc\x81"));
  s.resize(6, 20);
  EXPECT_EQ(trimmedRow(s, 0), QString::fromUtf8("abcdefghi\xe4\xb8\xad" "e\xcc\x81z"));
  EXPECT_FALSE(s.rowWraps(0));
}

TEST(TerminalReflow, AFullScreenStaysFullAndAShortOneKeepsItsTop) {
  TerminalSurface full(4, 10);
  full.feed("w\r\nx\r\n0123456789abcdefghij\r\n$ ");
  ASSERT_EQ(full.scrollback().size(), 1);
  full.resize(4, 20);  // the joined line makes room: the line in the scrollback comes back
  EXPECT_EQ(full.scrollback().size(), 0);
  EXPECT_EQ(trimmedRow(full, 0), QStringLiteral("w"));
  EXPECT_EQ(trimmedRow(full, 3), QStringLiteral("$"));
  full.resize(4, 5);  // and goes again, with the long line's first part
  EXPECT_EQ(full.scrollback().size(), 3);
  EXPECT_EQ(trimmedRow(full, 3), QStringLiteral("$"));
  TerminalSurface top(10, 10);
  top.feed("0123456789abcdefghij\r\n$ ");
  top.resize(10, 20);
  EXPECT_EQ(trimmedRow(top, 0), QStringLiteral("0123456789abcdefghij"));
  EXPECT_EQ(trimmedRow(top, 1), QStringLiteral("$"));
  EXPECT_EQ(top.cursorPosition(), QPoint(2, 1));
}

TEST(TerminalReflow, AShorterScreenKeepsTheRecordOfTheRowsItPushes) {
  TerminalSurface s(6, 10);
  s.feed("0123456789abcdefghij\r\nx\r\ny\r\nz");
  s.resize(2, 10);  // rows only: libvterm pushes the top rows, the record goes with them
  ASSERT_EQ(s.scrollback().size(), 3);
  EXPECT_EQ(s.scrollback().wrapWidth(0), 10);
  s.resize(6, 10);  // and they come back with it
  EXPECT_TRUE(s.rowWraps(0));
  s.resize(6, 25);
  EXPECT_EQ(trimmedRow(s, 0), QStringLiteral("0123456789abcdefghij"));
}

TEST(TerminalReflow, TheAlternateScreenIsLeftToItsProgram) {
  TerminalSurface s(4, 10);
  s.feed("0123456789abcdefghij\r\n\x1b[?1049h\x1b[H0123456789ABCDE");
  s.resize(4, 20);
  EXPECT_EQ(trimmedRow(s, 0), QStringLiteral("0123456789")) << "not joined";
  EXPECT_EQ(trimmedRow(s, 1), QStringLiteral("ABCDE"));
  s.feed("\x1b[?1049l");
  EXPECT_EQ(trimmedRow(s, 0), QStringLiteral("0123456789"));
  // Back on the main screen at the width it left, its record is whole.
  TerminalSurface kept(4, 10);
  kept.feed("0123456789abcdefghij\r\n\x1b[?1049h\x1b[Hfull screen\x1b[?1049l");
  EXPECT_TRUE(kept.rowWraps(0));
  kept.resize(4, 20);
  EXPECT_EQ(trimmedRow(kept, 0), QStringLiteral("0123456789abcdefghij"));
}

TEST(TerminalReflow, RewrapPlacesAMarkAfterAFullLineOnALineOfItsOwn) {
  TerminalScrollback::Line line;
  line.chars.assign(6, U'x');
  line.runs.push_back({0, TerminalCellStyle{}});
  std::vector<TerminalScrollback::Line> lines;
  lines.push_back(line);
  std::vector<TerminalReflowMark> marks{{0, 6}, {0, 5}};
  const std::vector<TerminalScrollback::Line> out = TerminalReflow::rewrap(std::move(lines), 3, marks);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].wrapWidth, 3);
  EXPECT_EQ(out[1].wrapWidth, 3);
  EXPECT_EQ(out[2].wrapWidth, 0);
  EXPECT_EQ(marks[0].line, 2);
  EXPECT_EQ(marks[0].column, 0);
  EXPECT_EQ(marks[1].line, 1);
  EXPECT_EQ(marks[1].column, 2);
}
