// The surface without a process: bytes in, screen model and reports out.
#include <QSignalSpy>

#include "platform/terminal/terminal_surface.h"

namespace {

class Surface : public ::testing::Test {
 protected:
  Surface() {
    surface.setWriter([this](const char* data, std::size_t n) { written.append(data, static_cast<qsizetype>(n)); });
  }
  TerminalSurface surface{24, 80};
  QByteArray written;
};

QString trimmed(QString text) {
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

}  // namespace

TEST_F(Surface, TextLandsInCellsWithCursorAfterIt) {
  surface.feed("hello\r\nworld");
  EXPECT_EQ(trimmed(surface.rowText(0)), QStringLiteral("hello"));
  EXPECT_EQ(trimmed(surface.rowText(1)), QStringLiteral("world"));
  EXPECT_EQ(surface.cursorPosition(), QPoint(5, 1));
  EXPECT_EQ(surface.rowText(0).size(), 80);
}

TEST_F(Surface, ColoursOfTheThreeKindsAndDefaults) {
  surface.feed("\x1b[31;44mA\x1b[38;5;200;48;5;21mB\x1b[38;2;1;2;3;48;2;250;251;252mC\x1b[0mD");
  const TerminalCell a = surface.cellAt(0, 0), b = surface.cellAt(0, 1), c = surface.cellAt(0, 2), d = surface.cellAt(0, 3);
  EXPECT_EQ(a.style.foreground, TerminalColor::byIndex(1));
  EXPECT_EQ(a.style.background, TerminalColor::byIndex(4));
  EXPECT_EQ(b.style.foreground, TerminalColor::byIndex(200));
  EXPECT_EQ(b.style.background, TerminalColor::byIndex(21));
  EXPECT_EQ(c.style.foreground, TerminalColor::fromRgb(1, 2, 3));
  EXPECT_EQ(c.style.background, TerminalColor::fromRgb(250, 251, 252));
  EXPECT_TRUE(d.style.foreground.isDefault());
  EXPECT_TRUE(d.style.background.isDefault());
}

TEST_F(Surface, TextAttributes) {
  surface.feed("\x1b[1mb\x1b[0;3mi\x1b[0;4mu\x1b[0;21md\x1b[0;7mr\x1b[0;9ms\x1b[0m.");
  EXPECT_TRUE(surface.cellAt(0, 0).style.bold);
  EXPECT_TRUE(surface.cellAt(0, 1).style.italic);
  EXPECT_EQ(surface.cellAt(0, 2).style.underline, TerminalCellStyle::singleUnderline);
  EXPECT_EQ(surface.cellAt(0, 3).style.underline, TerminalCellStyle::doubleUnderline);
  EXPECT_TRUE(surface.cellAt(0, 4).style.reverse);
  EXPECT_TRUE(surface.cellAt(0, 5).style.strike);
  EXPECT_EQ(surface.cellAt(0, 6).style, TerminalCellStyle{});
}

TEST_F(Surface, WideCharactersTakeTwoCellsAndCombiningMarksStayInTheirCell) {
  surface.feed("\xe4\xb8\xad" "x" "\xf0\x9f\x98\x80" "e\xcc\x81");
  const TerminalCell cjk = surface.cellAt(0, 0);
  EXPECT_EQ(cjk.width, 2);
  EXPECT_EQ(cjk.text(), QStringLiteral("\u4e2d"));
  EXPECT_TRUE(surface.cellAt(0, 1).isContinuation());
  EXPECT_EQ(surface.cellAt(0, 2).text(), QStringLiteral("x"));
  EXPECT_EQ(surface.cellAt(0, 3).width, 2);
  EXPECT_EQ(surface.cellAt(0, 3).text(), QString::fromUtf8("\xf0\x9f\x98\x80"));
  EXPECT_EQ(surface.cellAt(0, 5).text(), QString::fromUtf8("e\xcc\x81"));
  EXPECT_EQ(surface.cursorPosition().x(), 6);
  EXPECT_EQ(trimmed(surface.rowText(0)), QString::fromUtf8("\xe4\xb8\xadx\xf0\x9f\x98\x80" "e\xcc\x81"));
}

TEST_F(Surface, AlternateScreenKeepsTheMainScreenAndReports) {
  QSignalSpy alt(&surface, &TerminalSurface::altScreenChanged);
  surface.feed("main text");
  surface.feed("\x1b[?1049h\x1b[H\x1b[2Jfull screen app");
  EXPECT_TRUE(surface.altScreenActive());
  EXPECT_EQ(trimmed(surface.rowText(0)), QStringLiteral("full screen app"));
  surface.feed("\x1b[?1049l");
  EXPECT_FALSE(surface.altScreenActive());
  EXPECT_EQ(trimmed(surface.rowText(0)), QStringLiteral("main text"));
  ASSERT_EQ(alt.size(), 2);
  EXPECT_TRUE(alt[0][0].toBool());
  EXPECT_FALSE(alt[1][0].toBool());
  // In and out within one batch: both switches are told, in order.
  surface.feed("\x1b[?1049hbrief\x1b[?1049l");
  ASSERT_EQ(alt.size(), 4);
  EXPECT_TRUE(alt[2][0].toBool());
  EXPECT_FALSE(alt[3][0].toBool());
}

TEST_F(Surface, TitleCursorShapeAndBellAreReportedAfterTheBatch) {
  QSignalSpy title(&surface, &TerminalSurface::titleChanged);
  QSignalSpy bell(&surface, &TerminalSurface::bell);
  surface.feed("\x1b]0;build \x01ok\x07\x07\x1b[4 q\x1b[?25l");
  ASSERT_EQ(title.size(), 1);
  EXPECT_EQ(title[0][0].toString(), QStringLiteral("build ok"));  // control characters removed
  EXPECT_EQ(bell.size(), 1);
  EXPECT_EQ(surface.cursorShape(), TerminalSurface::CursorShape::underline);
  EXPECT_FALSE(surface.cursorBlinks());
  EXPECT_FALSE(surface.cursorVisible());
  surface.feed("\x1b[5 q");
  EXPECT_EQ(surface.cursorShape(), TerminalSurface::CursorShape::bar);
  EXPECT_TRUE(surface.cursorBlinks());
}

TEST_F(Surface, DamageIsReportedOncePerBatch) {
  QSignalSpy damage(&surface, &TerminalSurface::damaged);
  surface.feed("\x1b[3;1Hone\x1b[7;1Htwo\x1b[5;1Hthree");
  ASSERT_EQ(damage.size(), 1);
  EXPECT_EQ(damage[0][0].toInt(), 0);  // the cursor's starting row
  EXPECT_EQ(damage[0][1].toInt(), 6);
}

TEST_F(Surface, BracketedPasteWrapsTextOnlyWhenAskedAndCannotBeEndedFromInside) {
  surface.paste(QStringLiteral("ls\nrm x\r\n"));
  EXPECT_EQ(written, QByteArray("ls\rrm x\r"));
  written.clear();
  surface.feed("\x1b[?2004h");
  EXPECT_TRUE(surface.bracketedPasteMode());
  // Markers inside the text are taken out, also one that taking out another would join.
  const struct {
    const char* text;
    const char* sent;
  } cases[] = {
      {"one\ntwo\x1b[201~three", "\x1b[200~one\rtwothree\x1b[201~"},
      {"\x1b[200~inner start", "\x1b[200~inner start\x1b[201~"},
      {"a\x1b[20\x1b[201~1~\nb", "\x1b[200~a\rb\x1b[201~"},
      {"a\x1b[201\x1b[200~~b", "\x1b[200~ab\x1b[201~"},
      {"\x1b[201", "\x1b[200~\x1b[201\x1b[201~"},
  };
  for (const auto& c : cases) {
    written.clear();
    surface.paste(QString::fromUtf8(c.text));
    EXPECT_EQ(written, QByteArray(c.sent)) << QByteArray(c.text).toHex().toStdString();
  }
  surface.feed("\x1b[?2004l");
  EXPECT_FALSE(surface.bracketedPasteMode());
}

TEST_F(Surface, MouseReportsFollowTheModeAndEncodingTheProgramAsked) {
  surface.mouseButton(2, 3, 1, true);
  EXPECT_TRUE(written.isEmpty()) << "no reports before the program asks";

  surface.feed("\x1b[?1000h");  // normal tracking, X10 encoding
  EXPECT_EQ(surface.mouseTracking(), TerminalSurface::MouseTracking::click);
  surface.mouseButton(2, 3, 1, true);
  surface.mouseButton(2, 3, 1, false);
  EXPECT_EQ(written, QByteArray("\x1b[M $#" "\x1b[M#$#"));
  written.clear();

  surface.feed("\x1b[?1006h");  // SGR encoding
  surface.mouseButton(2, 3, 1, true, VTERM_MOD_CTRL);
  surface.mouseButton(2, 3, 1, false);
  surface.mouseButton(9, 0, 4, true);
  EXPECT_EQ(written, QByteArray("\x1b[<16;4;3M\x1b[<0;4;3m\x1b[<64;1;10M"));
  written.clear();

  surface.feed("\x1b[?1000l\x1b[?1002h");  // button-event tracking reports drags
  EXPECT_EQ(surface.mouseTracking(), TerminalSurface::MouseTracking::drag);
  surface.mouseButton(0, 0, 1, true);
  surface.mouseMove(0, 5);
  surface.mouseButton(0, 5, 1, false);
  EXPECT_EQ(written, QByteArray("\x1b[<0;1;1M\x1b[<32;6;1M\x1b[<0;6;1m"));
  written.clear();

  surface.feed("\x1b[?1002l\x1b[?9h");  // X10: presses only, no modifiers
  EXPECT_EQ(surface.mouseTracking(), TerminalSurface::MouseTracking::x10);
  surface.mouseButton(1, 1, 3, true, VTERM_MOD_SHIFT);
  surface.mouseButton(1, 1, 3, false);
  surface.feed("\x1b[?1006l");
  surface.mouseButton(1, 1, 1, true);
  EXPECT_EQ(written, QByteArray("\x1b[<2;2;2M\x1b[M \"\""));
  written.clear();

  surface.feed("\x1b[?9l");
  EXPECT_EQ(surface.mouseTracking(), TerminalSurface::MouseTracking::none);
  surface.mouseButton(1, 1, 1, true);
  EXPECT_TRUE(written.isEmpty());
}

TEST_F(Surface, FocusReportsOnlyWhenAsked) {
  surface.focusIn();
  EXPECT_TRUE(written.isEmpty());
  surface.feed("\x1b[?1004h");
  surface.focusIn();
  surface.focusOut();
  EXPECT_EQ(written, QByteArray("\x1b[I\x1b[O"));
}

TEST_F(Surface, RepliesToQueriesGoThroughTheWriter) {
  surface.feed("\x1b[5;7H\x1b[6n");
  EXPECT_EQ(written, QByteArray("\x1b[5;7R"));
}

TEST_F(Surface, ScrollbackTakesLinesLeavingTheTopAndGivesThemBackWhenTheScreenGrows) {
  TerminalSurface small(3, 10);
  QSignalSpy pushed(&small, &TerminalSurface::scrollbackChanged);
  small.feed("l1\r\nl2\r\nl3\r\nl4\r\nl5");
  EXPECT_EQ(small.scrollback().size(), 2);
  EXPECT_EQ(small.scrollback().text(0), QStringLiteral("l1"));
  EXPECT_EQ(small.bufferLineCount(), 5);
  EXPECT_EQ(small.bufferLineText(4), QStringLiteral("l5"));
  ASSERT_EQ(pushed.size(), 1);
  EXPECT_EQ(pushed[0][0].toInt(), 2);
  small.resize(5, 10);
  EXPECT_EQ(small.scrollback().size(), 0);
  EXPECT_EQ(trimmed(small.rowText(0)), QStringLiteral("l1"));
  EXPECT_EQ(trimmed(small.rowText(4)), QStringLiteral("l5"));
}

TEST_F(Surface, LinesComingBackKeepTheirStyleAndWideCharacters) {
  TerminalSurface small(2, 6);
  small.feed("\x1b[41mab\x1b[0m\xe4\xb8\xad\r\nx\r\ny");
  ASSERT_EQ(small.scrollback().size(), 1);
  small.resize(3, 6);
  const TerminalCell a = small.cellAt(0, 0);
  EXPECT_EQ(a.text(), QStringLiteral("a"));
  EXPECT_EQ(a.style.background, TerminalColor::byIndex(1));
  EXPECT_EQ(small.cellAt(0, 2).width, 2);
  EXPECT_TRUE(small.cellAt(0, 3).isContinuation());
  // Narrower than the stored line: a wide character cut by the edge becomes a blank.
  TerminalSurface narrow(1, 4);
  narrow.feed("abc\xe4\xb8\xad\r\nz");
  narrow.resize(1, 3);
  narrow.resize(2, 3);
  EXPECT_FALSE(narrow.cellAt(0, 2).isContinuation());
}

TEST_F(Surface, ActiveBufferIsScrollbackAndScreenOrTheAlternateScreenAlone) {
  TerminalSurface small(2, 10);
  small.feed("one  \r\ntwo\r\nthree");
  EXPECT_EQ(small.activeBufferUtf8(), QByteArray("one\ntwo\nthree"));
  small.feed("\x1b[?1049h\x1b[H\x1b[2J\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(small.activeBufferUtf8(), QByteArray("\xc3\xa9t\xc3\xa9\n"));
}

TEST_F(Surface, ResetReturnsToTheInitialState) {
  TerminalSurface small(2, 10);
  small.feed("a\r\nb\r\nc\x1b]2;t\x07\x1b[?2004h\x1b[?1000h\x1b[31m\x1b[?1049h");
  QSignalSpy smallReset(&small, &TerminalSurface::wasReset);
  small.reset();
  EXPECT_EQ(smallReset.size(), 1);
  EXPECT_FALSE(small.altScreenActive());
  EXPECT_FALSE(small.bracketedPasteMode());
  EXPECT_EQ(small.mouseTracking(), TerminalSurface::MouseTracking::none);
  EXPECT_TRUE(small.title().isEmpty());
  EXPECT_EQ(small.scrollback().size(), 0);
  EXPECT_EQ(small.cursorPosition(), QPoint(0, 0));
  EXPECT_EQ(trimmed(small.rowText(0)), QString());
  small.feed("x");
  EXPECT_TRUE(small.cellAt(0, 0).style.foreground.isDefault());
}

TEST_F(Surface, SequencesThatCrashedOtherEmbeddingsAreHarmless) {
  // Far more argument separators than libvterm's array holds, then a final byte and ESC.
  for (const char separator : {':', ';'}) {
    QByteArray bytes("\x1b[");
    bytes.append(QByteArray(5000, separator));
    bytes.append("x\x1b");
    surface.feed(bytes);
  }
  surface.feed("\033];\033");
  surface.feed("\x1b[38:2::1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17:18:19:20m");
  // Split across feeds as a pty read would split it.
  surface.feed("\x1b[");
  for (int i = 0; i < 100; ++i) surface.feed(":");
  surface.feed("m\x1b[0mafter");
  EXPECT_TRUE(surface.rowText(0).contains(QStringLiteral("after")));
  // A control byte between ESC and the end of a string; the bytes are given without anything
  // after them, so that a read past their end is seen.
  for (const QByteArray& string : {QByteArray("\x1bPAA\x1b\x1d\\"), QByteArray("\x1b]0;t\x1b\n\\", 9)}) {
    const std::vector<char> exact(string.begin(), string.end());
    surface.feed(exact.data(), exact.size());
  }
  surface.feed("\x1b]2;still titled\x1b\\");
  EXPECT_EQ(surface.title(), QStringLiteral("still titled"));
  // C1 controls written as UTF-8 would move the cursor left of the screen.
  TerminalSurface c1(5, 20);
  c1.feed("\xc2\x85\xc2\x80\xc2");
  c1.feed(QByteArray("\x00\x9f", 2));
  c1.feed("x\xc3\xa9");
  const QString shown = c1.rowText(0).trimmed();
  EXPECT_TRUE(shown.startsWith(QChar(0xfffd)) && shown.endsWith(QStringLiteral("x\u00e9"))) << shown.toStdString();
  EXPECT_EQ(c1.cursorPosition(), QPoint(static_cast<int>(shown.size()), 0));
  // A lead left waiting in libvterm's decoder across an escape would pair with a later byte.
  TerminalSurface waiting(5, 20);
  waiting.feed("\x1b[4h\xc2\x1b" "AA\xf0\r\n\x80x");
  EXPECT_EQ(waiting.cursorPosition(), QPoint(2, 1));
  // A reset in the middle of a sequence: what follows is text, and separators after it are
  // still bounded when it turns out to be a sequence after all.
  for (const QByteArray& before : {QByteArray("ab\x1b"), QByteArray("\x1b["), QByteArray("\x1b]0;ti")}) {
    TerminalSurface interrupted(26, 10);
    interrupted.feed(before);
    interrupted.reset();
    interrupted.feed("[" + QByteArray(40, ':') + "x");
    EXPECT_EQ(interrupted.rowText(0), QStringLiteral("[:::::::::")) << before.toStdString();
    interrupted.feed("\x1b[" + QByteArray(5000, ':') + "x");
    interrupted.resize(58, 71);
    EXPECT_TRUE(interrupted.title().isEmpty());
  }
  // A repeat (REP) of a character of no width would repeat forever: before anything was
  // printed, after a combining mark with nothing to combine with, after a zero-width space.
  // Repeats of other characters work.
  struct Repeat {
    QByteArray bytes;
    QString row;
  };
  const Repeat repeats[] = {
      {"\x1b[5ba\x1b[3b", QStringLiteral("aaaa")},
      {"\r\xcc\x81\x1b[10230bx", QStringLiteral("x")},
      {"\xe2\x80\x8b\x1b[3by", QStringLiteral("y")},
      {"\xe2\x94\x80\x1b[3b \xe4\xb8\xad\x1b[1b", QStringLiteral("\u2500\u2500\u2500\u2500 \u4e2d\u4e2d")},
  };
  for (const Repeat& r : repeats) {
    TerminalSurface fresh(5, 20);
    fresh.feed(r.bytes);
    EXPECT_EQ(trimmed(fresh.rowText(0)).remove(QChar(0x200B)), r.row) << r.bytes.toHex().toStdString();
  }
}

TEST_F(Surface, SizesAreClamped) {
  surface.resize(0, 0);
  EXPECT_EQ(surface.rows(), 1);
  EXPECT_EQ(surface.columns(), 2);
  surface.resize(100000, 100000);
  EXPECT_EQ(surface.rows(), TerminalSurface::kMaxRows);
  EXPECT_EQ(surface.columns(), TerminalSurface::kMaxColumns);
  surface.feed("still works");
  EXPECT_TRUE(surface.rowText(0).startsWith(QStringLiteral("still works")));
}

TEST_F(Surface, ShrinkingKeepsTheCursorAndTheMarginsOnTheScreen) {
  struct Case {
    const char* name;
    int rows, columns;
    const char* before;  // on a 38 x 100 screen
    int newRows, newColumns;
    const char* after;
    QPoint cursor;  // after the resize, before `after`
  };
  const Case cases[] = {
      // Text below the cursor: libvterm pushes rows from the top past the cursor's own.
      {"cursor above a status line", 38, 100, "\x1b[38;1Hstatus\x1b[5;3H", 10, 100, "ab\r\nc", {2, 0}},
      {"top margin beyond the new bottom", 38, 100, "\x1b[20;30r\x1b[30;1H", 8, 100, "\n\n\nx", {0, 7}},
      // The new width re-wraps the screen: the cursor keeps its cell, 60 cells into its line.
      {"left margin beyond the new width", 38, 100, "\x1b[?69h\x1b[50;70s\x1b[5;60H", 38, 40, "ab\x1b[2@\x1b[3P", {19, 5}},
      {"saved cursor beyond the new size", 38, 100, "\x1b[30;90H\x1b" "7\x1b[H", 10, 40, "\x1b" "8x", {0, 0}},
      // The rest of a character arrives after the resize; insert mode shifts the row for it.
      {"character cut off by the read", 38, 100, "\x1b[38;1Hstatus\x1b[5;3H\x1b[4h\xe4\xb8", 10, 100, "\xad" "ab", {2, 0}},
  };
  for (const Case& c : cases) {
    TerminalSurface s(c.rows, c.columns);
    s.feed(c.before);
    s.resize(c.newRows, c.newColumns);
    EXPECT_EQ(s.cursorPosition(), c.cursor) << c.name;
    s.feed(c.after);
    const QPoint p = s.cursorPosition();
    EXPECT_TRUE(p.x() >= 0 && p.x() < s.columns() && p.y() >= 0 && p.y() < s.rows()) << c.name;
  }
  // A saved cursor restored after the screen shrank comes back on its nearest cell.
  TerminalSurface saved(38, 100);
  saved.feed("\x1b[30;90H\x1b[1m\x1b" "7\x1b[0m\x1b[H");
  saved.resize(10, 40);
  saved.feed("\x1b" "8x");
  EXPECT_EQ(saved.cellAt(9, 39).text(), QStringLiteral("x"));
  EXPECT_TRUE(saved.cellAt(9, 39).style.bold) << "the saved pen comes back too";
  // After the first case the text goes where the cursor is.
  TerminalSurface s(38, 100);
  s.feed("\x1b[38;1Hstatus\x1b[5;1H");
  s.resize(10, 100);
  s.feed("typed");
  EXPECT_TRUE(s.rowText(s.cursorPosition().y()).startsWith(QStringLiteral("typed")));
}

TEST_F(Surface, MarginsThatStillFitAreKeptThroughAResize) {
  surface.feed("\x1b[1;1Hzero\x1b[2;1Hone\x1b[3;1Htwo\x1b[2;5r\x1b[10;7H");
  surface.resize(20, 80);
  EXPECT_EQ(surface.cursorPosition(), QPoint(6, 9)) << "left where it was";
  surface.feed("\x1b[5;1H\n");  // a line feed on the margin's last row scrolls rows 2-5 only
  EXPECT_EQ(trimmed(surface.rowText(0)), QStringLiteral("zero"));
  EXPECT_EQ(trimmed(surface.rowText(1)), QStringLiteral("two"));
}
