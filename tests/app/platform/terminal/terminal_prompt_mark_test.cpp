// A prompt the shell marked (OSC 133;A) and a change of width: the prompt's rows are left clear
// for the shell's redraw, which then lands where the prompt was, once; text that no shell redraws
// is re-wrapped as before.
#include "platform/terminal/terminal_surface.h"
#include "surface_logical_lines.h"

namespace {

// The buffer's lines joined where they wrap, as the program wrote them, each ended by '|'.
QString writtenLines(const TerminalSurface& s) { return terminaltest::logicalLines(s).join(u'|') + u'|'; }

const QByteArray kMark = "\x1b]133;A\x07";
const QByteArray kPrompt = "PROMPT-0123456789-$ echo abcdef";  // 31 cells
const QString kPromptText = QString::fromLatin1(kPrompt);
// What bash sends after SIGWINCH (captured from bash 5.2): from the cursor down to the last row
// of its old drawing, then each row up to its first one cleared, then the prompt and the input.
QByteArray redraw(int rowsDown, int rowsUp) {
  QByteArray out = "\r";
  for (int i = 0; i < rowsDown; ++i) out += "\r\n";
  out += "\r\x1b[K";
  for (int i = 0; i < rowsUp; ++i) out += "\r\x1b[A\x1b[K";
  return out + "\r" + kMark + kPrompt;
}

}  // namespace

TEST(TerminalPromptMark, TheShellsRedrawAfterAWidthChangeLandsWhereThePromptWas) {
  struct Case {
    const char* name;
    int rows;
    int fromWidth;
    QByteArray before;  // the cursor ends within the prompt
    int toWidth;
    QByteArray shellRedraw;
    QString after;
  };
  const Case cases[] = {
      {"narrower: the prompt takes a row more", 6, 20, "above\r\n" + kMark + kPrompt, 12, redraw(0, 1),
       "above|" + kPromptText + "|"},
      {"wider: a row less, the line above stays", 6, 12, "above\r\n" + kMark + kPrompt, 40, redraw(0, 2),
       "above|" + kPromptText + "|"},
      {"a full screen, the prompt on its last rows", 4, 12, "a\r\nb\r\n" + kMark + kPrompt, 40, redraw(0, 2),
       "a|b|" + kPromptText + "|"},
      // The shell first goes down to the last row it drew on, then up to the first.
      {"the cursor inside the input", 6, 12, "above\r\n" + kMark + kPrompt + "\x1b[3;9H", 40, redraw(1, 2),
       "above|" + kPromptText + "|"},
      // The shell draws from the row's start, where it believes its prompt to start.
      {"a prompt that starts after text", 6, 20, "above\r\nno line end" + kMark + kPrompt, 12, redraw(0, 1),
       "above|no line end|" + kPromptText + "|"},
  };
  for (const Case& c : cases) {
    TerminalSurface s(c.rows, c.fromWidth);
    s.feed(c.before);
    s.resize(c.rows, c.toWidth);
    s.feed(c.shellRedraw);
    EXPECT_EQ(writtenLines(s), c.after) << c.name;
    // And once more at the width the shell drew at last.
    const int rowsDrawn = (kPrompt.size() + c.toWidth - 1) / c.toWidth;
    s.resize(c.rows, c.fromWidth);
    s.feed(redraw(0, rowsDrawn - 1));
    EXPECT_EQ(writtenLines(s), c.after) << c.name << ", back";
  }
}

TEST(TerminalPromptMark, TextNoShellRedrawsIsReWrappedAsBefore) {
  struct Case {
    const char* name;
    QByteArray bytes;  // on a 4 x 20 screen
  };
  const Case cases[] = {
      {"a program's input after the prompt", kMark + "$ cat\r\n" + "typed-0123456789-abcdefghij"},
      {"the prompt is over (a command runs)", kMark + kPrompt + "\x1b]133;C\x07"},
      {"the prompt's row scrolled away", kMark + kPrompt + "\r\n1\r\n2\r\n3\r\nabcdefghij0123456789xyz"},
      {"the cursor above the prompt", "above\r\n" + kMark + kPrompt + "\x1b[1;3H"},
      {"the cursor on the prompt's row, before its start", "abc" + kMark + kPrompt + "\x1b[1;2H"},
      {"no mark", "above\r\n" + kPrompt},
  };
  for (const Case& c : cases) {
    TerminalSurface s(4, 20);
    s.feed(c.bytes);
    const QString written = writtenLines(s);
    const QPoint cursor = s.cursorPosition();
    const TerminalCell atCursor = s.cellAt(cursor.y(), cursor.x());
    for (const int width : {12, 40}) {
      s.resize(4, width);
      EXPECT_EQ(writtenLines(s), written) << c.name << " at " << width;
      const QPoint moved = s.cursorPosition();
      EXPECT_EQ(s.cellAt(moved.y(), moved.x()).text(), atCursor.text()) << c.name << " at " << width;
    }
  }
}

TEST(TerminalPromptMark, AMarkCutByAReadAndOneUnderTheAlternateScreen) {
  // The mark's bytes in three reads: the prompt's rows are still cleared.
  TerminalSurface split(6, 20);
  split.feed("above\r\n\x1b]13");
  split.feed("3;A");
  split.feed("\x07" + kPrompt);
  split.resize(6, 12);
  EXPECT_EQ(writtenLines(split), QStringLiteral("above|"));
  EXPECT_EQ(split.cursorPosition(), QPoint(0, 2));
  // A mark on the alternate screen marks nothing on the main one.
  TerminalSurface alternate(6, 20);
  alternate.feed("above\r\n" + kPrompt + "\x1b[?1049h" + kMark + "\x1b[?1049l");
  const QString written = writtenLines(alternate);
  alternate.resize(6, 12);
  EXPECT_EQ(writtenLines(alternate), written);
}
