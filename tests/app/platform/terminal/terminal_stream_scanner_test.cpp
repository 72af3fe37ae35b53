#include "platform/terminal/terminal_stream_scanner.h"

namespace {

// All the bytes of a literal, NUL bytes included.
template <std::size_t N>
QByteArray bytes(const char (&literal)[N]) {
  return QByteArray(literal, N - 1);
}

QByteArray scanned(TerminalStreamScanner& scanner, const QByteArray& in) {
  QByteArray out;
  scanner.scan(in.constData(), static_cast<std::size_t>(in.size()),
               [&](const char* data, std::size_t n) { out.append(data, static_cast<qsizetype>(n)); });
  return out;
}

// Reads fed one after another to a new scanner, and all that the scanner passed on.
struct FeedsCase {
  QList<QByteArray> feeds;
  QByteArray out;
};

template <std::size_t N>
void expectScanned(const FeedsCase (&cases)[N]) {
  for (const FeedsCase& c : cases) {
    TerminalStreamScanner scanner;
    QByteArray out;
    for (const QByteArray& feed : c.feeds) out += scanned(scanner, feed);
    EXPECT_EQ(out, c.out) << c.feeds.join('|').toHex().toStdString();
  }
}

}  // namespace

TEST(TerminalStreamScanner, PassesOrdinaryOutputUnchanged) {
  TerminalStreamScanner scanner;
  const QByteArray text("plain \x1b[1;31mred\x1b[0m \x1b]0;a;b;c\x07 \xe2\x9c\x9b:;:;");
  EXPECT_EQ(scanned(scanner, text), text);
}

TEST(TerminalStreamScanner, DropsSeparatorsBeyondWhatLibvtermHolds) {
  TerminalStreamScanner scanner;
  const QByteArray many = "\x1b[" + QByteArray(40, ':') + "x";
  const QByteArray out = scanned(scanner, many);
  EXPECT_EQ(out, "\x1b[" + QByteArray(TerminalStreamScanner::kMaxSeparators, ':') + "x");
  // The count spans feeds and survives controls inside the sequence; ESC starts over.
  QByteArray split;
  split += scanned(scanner, "\x1b[1;2;3;4;5;6;7;8;");
  split += scanned(scanner, "\n9;10;11;12;13;14;15;16;17;18m");
  EXPECT_EQ(split.count(';'), TerminalStreamScanner::kMaxSeparators);
  EXPECT_EQ(scanned(scanner, "\x1b[;;\x1b[;;;m"), QByteArray("\x1b[;;\x1b[;;;m"));
  // Bytes libvterm ignores between ESC and '[' still lead into the sequence, and so do
  // intermediates, which libvterm passes over on its way to the sequence.
  for (const QByteArray& lead : {QByteArray("\x1b\x80\x00[", 4), QByteArray("\x1b![", 3), QByteArray("\x1b#\x00\x00[", 5),
                                 QByteArray("\x1b (![", 5)})
    EXPECT_EQ(scanned(scanner, lead + QByteArray(20, ';') + "m").count(';'), TerminalStreamScanner::kMaxSeparators)
        << lead.toHex().toStdString();
  // After intermediates, other finals end the escape: what follows is text.
  EXPECT_EQ(scanned(scanner, "\x1b(B" + QByteArray(20, ';')).count(';'), 20);
}

TEST(TerminalStreamScanner, RestoresTheCursorThroughTheFormThatKeepsItOnTheScreen) {
  TerminalStreamScanner scanner;
  EXPECT_EQ(scanned(scanner, "a\x1b" "7b\x1b" "8c"), QByteArray("a\x1b" "7b\x1b[?1048lc"));
  // Split from its ESC, and after controls libvterm passes over, it is still the restore.
  QByteArray split = scanned(scanner, "\x1b");
  split += scanned(scanner, QByteArray("\x00" "8", 2));
  EXPECT_EQ(split, QByteArray("\x1b\x00[?1048l", 9));
  // Other sequences ending in '8' are left alone: DECALN, and a CSI with an 8.
  EXPECT_EQ(scanned(scanner, "\x1b#8\x1b[38;5;8m"), QByteArray("\x1b#8\x1b[38;5;8m"));
}

// A string's terminator reaches libvterm as ESC and backslash in one write, with nothing between.
TEST(TerminalStreamScanner, EndsStringsInTheFormLibvtermReadsSafely) {
  const FeedsCase cases[] = {
      {{"\x1bPAA\x1b\x1d\x1d\\B"}, "\x1bPAA\x1b\x1b\\B"},
      {{bytes("\x1b]0;t\x1b\x00\x07\x7f\n\\B")}, "\x1b]0;t\x1b\x1b\\B"},
      {{"\x1b!]0;t\x1b\r\\"}, "\x1b!]0;t\x1b\x1b\\"},  // after intermediates too
      {{"\x1b]0;t\x1b", "\\x"}, "\x1b]0;t\x1b\x1b\\x"},    // a backslash that starts a read
      {{"\x1b]0;t\x1b\\x"}, "\x1b]0;t\x1b\\x"},            // the usual form is left alone
      // ESC [ within a string starts a control sequence, whose separators are bounded.
      {{"\x1b]0;t\x1b[" + QByteArray(20, ':') + "x"},
       "\x1b]0;t\x1b[" + QByteArray(TerminalStreamScanner::kMaxSeparators, ':') + "x"},
      // Elsewhere such bytes stay: in the string itself, after a string ended by BEL or aborted.
      {{"\x1b]0;a\nb\x07\x1b\n8"}, "\x1b]0;a\nb\x07\x1b\n[?1048l"},
      {{"\x1bPx\x1b" "A\x1b\n\\"}, "\x1bPx\x1b" "A\x1b\n\\"},
      {{"\x1bPx\x18\x1b\n\\"}, "\x1bPx\x18\x1b\n\\"},
  };
  expectScanned(cases);
}

TEST(TerminalStreamScanner, PassesTextOnlyAsWholeUtf8Sequences) {
  const QByteArray r = TerminalUtf8Guard::kReplacement;
  const FeedsCase cases[] = {
      {{"\xc2\xa9 \xc3\x85 \xe2\x82\xac \xf0\x9f\x98\x80 \x85 ok"}, "\xc2\xa9 \xc3\x85 \xe2\x82\xac \xf0\x9f\x98\x80 \x85 ok"},
      {{"\xc2", "\xa9!"}, "\xc2\xa9!"},                // cut off by a read: held, then whole
      {{"\xf0\x9f", "\x98", "\x80"}, "\xf0\x9f\x98\x80"},
      {{"ab\xc2\x85x"}, "ab" + r + "x"},                // C1 controls
      {{"\xc2\x80\xc2", "\x9f"}, r + r},
      {{"\xc2\xc2\x85"}, r + r},                        // broken by another lead
      {{"\xc2", bytes("\x00\x06\x8c")}, r + bytes("\x00\x06\x8c")},  // by a control, across reads
      {{"\xe2\x82\x1b[1m\xac"}, r + "\x1b[1m\xac"},     // by an escape sequence
      {{"\xc2", "A\r\n", "\x80"}, r + "A\r\n\x80"},    // by ASCII
      {{"\xc0\x80\xf5\x80"}, r + "\x80" + r + "\x80"},  // bytes that lead no sequence
  };
  expectScanned(cases);
}

TEST(TerminalStreamScanner, TracksThePrivateModesLibvtermDoesNotReport) {
  TerminalStreamScanner scanner;
  scanned(scanner, "\x1b[?9h\x1b[?2004;1006h");
  EXPECT_TRUE(scanner.modes().x10Mouse);
  EXPECT_TRUE(scanner.modes().sgrMouse);
  EXPECT_TRUE(scanner.modes().bracketedPaste);
  scanned(scanner, "\x1b[?1000h");
  EXPECT_FALSE(scanner.modes().x10Mouse);
  scanned(scanner, "\x1b[?2004l\x1b[2004h\x1b[?2004$h");  // only DEC private set/reset counts
  EXPECT_FALSE(scanner.modes().bracketedPaste);
  scanned(scanner, "\x1b[?20");
  scanned(scanner, "04h");
  EXPECT_TRUE(scanner.modes().bracketedPaste);
  scanned(scanner, "\x1b" "c");
  EXPECT_EQ(scanner.modes(), TerminalStreamScanner::Modes{});
}

TEST(TerminalStreamScanner, NotesTheTopAndLeftMarginsAsAsked) {
  TerminalStreamScanner scanner;
  scanned(scanner, "\x1b[5;20r\x1b[?69h\x1b[30;60s");
  EXPECT_EQ(scanner.modes().marginTop, 4);
  EXPECT_EQ(scanner.modes().marginLeft, 29);
  EXPECT_TRUE(scanner.modes().leftRightMargins);
  scanned(scanner, "\x1b[?5r\x1b[1 r");  // private and intermediate forms are other sequences
  EXPECT_EQ(scanner.modes().marginTop, 4);
  scanned(scanner, "\x1b[r\x1b[;9s");
  EXPECT_EQ(scanner.modes().marginTop, 0);
  EXPECT_EQ(scanner.modes().marginLeft, 0);
  scanned(scanner, "\x1b[7r\x1b" "c");
  EXPECT_EQ(scanner.modes(), TerminalStreamScanner::Modes{});
}

// A prompt mark is reported right after its terminator went to libvterm, whatever the reads.
TEST(TerminalStreamScanner, ReportsPromptMarksAfterTheirTerminator) {
  const FeedsCase cases[] = {
      {{"ab\x1b]133;A\x07$ "}, "ab\x1b]133;A\x07<start>$ "},
      {{"\x1b]133;A\x1b\\$ "}, "\x1b]133;A\x1b\\<start>$ "},
      {{"\x1b]133;A;cl=m;aid=7\x07"}, "\x1b]133;A;cl=m;aid=7\x07<start>"},
      {{"ab\x1b]13", "3;", "A\x07$ "}, "ab\x1b]133;A\x07<start>$ "},
      {{"\x1b]133;A\x1b", "\\x"}, "\x1b]133;A\x1b\x1b\\<start>x"},  // the terminator split by a read
      {{"\x1b]133;C\x07out\x1b]133;D;0\x07"}, "\x1b]133;C\x07<over>out\x1b]133;D;0\x07<over>"},
      // Not prompt marks: the end of the prompt, other strings, a string cut off.
      {{"\x1b]133;B\x07"}, "\x1b]133;B\x07"},
      {{"\x1b]133;AB\x07\x1b]1330;A\x07\x1b]0;133;A\x07"}, "\x1b]133;AB\x07\x1b]1330;A\x07\x1b]0;133;A\x07"},
      {{"\x1bP133;A\x1b\\"}, "\x1bP133;A\x1b\\"},
      {{"\x1b]133;A\x18\x1b]133;A\x1b[m"}, "\x1b]133;A\x18\x1b]133;A\x1b[m"},
  };
  for (const FeedsCase& c : cases) {
    TerminalStreamScanner scanner;
    QByteArray out;
    for (const QByteArray& feed : c.feeds)
      scanner.scan(feed.constData(), static_cast<std::size_t>(feed.size()),
                   [&](const char* data, std::size_t n) { out.append(data, static_cast<qsizetype>(n)); },
                   [&](TerminalStreamScanner::PromptMark mark) {
                     out += mark == TerminalStreamScanner::PromptMark::promptStart ? "<start>" : "<over>";
                   });
    EXPECT_EQ(out, c.out) << c.feeds.join('|').toHex().toStdString();
  }
}
