// The terminal widget with real programs (sh, printf, tput, less, vim), checked on the screen
// model and on the rendered pixels of an offscreen grab.
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <thread>

#include "support/test_env.h"
#include "platform/terminal/view/local_process_terminal_view.h"

namespace {

using namespace std::chrono_literals;

class View : public ::testing::Test {
 protected:
  View() {
    view.resize(view.sizeHint());
    view.show();
    QObject::connect(&view, &LocalProcessTerminalView::processTerminated, [this](std::optional<int> status) {
      ended = true;
      exitStatus = status;
    });
  }

  QMap<QString, QString> environment() const {
    return {{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")},
            {QStringLiteral("HOME"), testenv::home()},
            {QStringLiteral("LANG"), QStringLiteral("C.UTF-8")},
            {QStringLiteral("LESSHISTFILE"), QStringLiteral("-")}};
  }
  void start(const QString& script) {
    ASSERT_TRUE(view.startProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, environment(), testenv::home()))
        << view.process().errorString().toStdString();
  }
  QString buffer() const { return QString::fromUtf8(view.surface().activeBufferUtf8()); }
  bool waitForText(const QString& text) {
    return testenv::waitUntil([&] { return buffer().contains(text); }, 20s);
  }
  bool waitForEnd() { return testenv::waitUntil([&] { return ended; }, 20s); }
  QPoint centerOf(int row, int column) const {
    const QRect r = view.cellRect(row, column);
    return r.center();
  }
  QColor pixel(const QImage& image, int row, int column) const { return image.pixelColor(centerOf(row, column)); }
  QImage grab() { return view.grab().toImage(); }
  // Whether any pixel of a cell differs clearly from the background.
  bool cellHasInk(const QImage& image, int row, int column) const {
    const QRect r = view.cellRect(row, column);
    const QColor bg = view.terminalPalette().background();
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) + std::abs(c.blue() - bg.blue()) > 90) return true;
      }
    return false;
  }

  LocalProcessTerminalView view;
  bool ended = false;
  std::optional<int> exitStatus;
};

}  // namespace

TEST_F(View, RendersColoursAndDecorationsOfCells) {
  start(QStringLiteral(
      "printf '\\033[?25l\\033[41m  \\033[0m\\033[48;5;21m  \\033[0m\\033[48;2;10;200;30m  \\033[0m"
      "\\033[38;2;250;100;0m\\342\\226\\210\\033[0m \\033[7m  \\033[0m \\033[4;38;5;46m  \\033[0m \\033[9;38;5;226m  \\033[0m|'; sleep 30"));
  ASSERT_TRUE(waitForText(QStringLiteral("|")));
  const QImage image = grab();
  EXPECT_EQ(pixel(image, 0, 0), QColor(205, 0, 0)) << "palette red background";
  EXPECT_EQ(pixel(image, 0, 2), QColor(0, 0, 255)) << "256-colour background 21";
  EXPECT_EQ(pixel(image, 0, 4), QColor(10, 200, 30)) << "true-colour background";
  EXPECT_EQ(pixel(image, 0, 6), QColor(250, 100, 0)) << "true-colour foreground of a full block";
  EXPECT_EQ(pixel(image, 0, 8), view.terminalPalette().foreground()) << "reverse video";
  EXPECT_EQ(pixel(image, 0, 7), view.terminalPalette().background());
  // Underline and strike-through run across the cells at their own heights.
  const QRect underlined = view.cellRect(0, 11);
  const TerminalFont font(view.terminalFont());
  const int underlineY = underlined.top() + font.ascent() + std::max(1, font.descent() / 2);
  EXPECT_EQ(image.pixelColor(underlined.center().x(), underlineY), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(underlined.center().x(), underlined.top() + 1), view.terminalPalette().background());
  const QRect struck = view.cellRect(0, 14);
  EXPECT_EQ(image.pixelColor(struck.center().x(), struck.top() + font.ascent() * 2 / 3), QColor(255, 255, 0));
}

TEST_F(View, TputColoursAndCursorAddressing) {
  start(QStringLiteral("tput setaf 1; printf X; tput sgr0; tput cup 5 10; printf Y; tput bold; printf B; sleep 30"));
  ASSERT_TRUE(waitForText(QStringLiteral("YB")));
  EXPECT_EQ(view.surface().cellAt(0, 0).style.foreground, TerminalColor::byIndex(1));
  EXPECT_EQ(view.surface().cellAt(5, 10).text(), QStringLiteral("Y"));
  EXPECT_TRUE(view.surface().cellAt(5, 11).style.bold);
}

TEST_F(View, WideCharactersAndEmojiTakeTwoCellsOnScreen) {
  start(QStringLiteral("printf '\\033[?25l\\344\\270\\255|\\360\\237\\230\\200|'; sleep 30"));
  ASSERT_TRUE(waitForText(QString::fromUtf8("\xe4\xb8\xad|\xf0\x9f\x98\x80|")));
  const TerminalSurface& s = view.surface();
  EXPECT_EQ(s.cellAt(0, 0).width, 2);
  EXPECT_EQ(s.cellAt(0, 2).text(), QStringLiteral("|"));
  EXPECT_EQ(s.cellAt(0, 3).width, 2);
  EXPECT_EQ(s.cellAt(0, 5).text(), QStringLiteral("|"));
  const QImage image = grab();
  EXPECT_TRUE(cellHasInk(image, 0, 0));
  EXPECT_TRUE(cellHasInk(image, 0, 1)) << "the glyph spreads over its second cell";
  // The colour emoji font draws yellow; the terminal's own font has no such glyph.
  bool yellow = false;
  const QRect area = view.cellRect(0, 3).united(view.cellRect(0, 4));
  for (int y = area.top(); y <= area.bottom() && !yellow; ++y)
    for (int x = area.left(); x <= area.right() && !yellow; ++x) {
      const QColor c = image.pixelColor(x, y);
      yellow = c.red() > 200 && c.green() > 140 && c.blue() < 110;
    }
  EXPECT_TRUE(yellow) << "emoji drawn through font fallback";
}

TEST_F(View, LessEntersAndLeavesTheAlternateScreen) {
  QFile file(QDir(testenv::home()).filePath(QStringLiteral("lines.txt")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  for (int i = 1; i <= 300; ++i) file.write(QByteArray("line ") + QByteArray::number(i) + "\n");
  file.close();
  QSignalSpy alt(&view.surface(), &TerminalSurface::altScreenChanged);
  start(QStringLiteral("printf 'before\\n'; less lines.txt; printf 'after\\n'; sleep 30"));
  ASSERT_TRUE(testenv::waitUntil([&] { return view.surface().altScreenActive() && buffer().contains(QStringLiteral("line 5")); }, 20s));
  EXPECT_FALSE(buffer().contains(QStringLiteral("before"))) << "the main screen is not shown meanwhile";
  QTest::keyClick(&view, Qt::Key_Space);
  ASSERT_TRUE(waitForText(QStringLiteral("line 40")));
  QTest::keyClick(&view, Qt::Key_Q);
  ASSERT_TRUE(waitForText(QStringLiteral("after")));
  EXPECT_FALSE(view.surface().altScreenActive());
  EXPECT_TRUE(buffer().contains(QStringLiteral("before")));
  // The screen is read as the output is parsed; its signals follow through the event loop.
  ASSERT_TRUE(testenv::waitUntil([&] { return alt.size() >= 2; }, 5s));
  EXPECT_TRUE(alt.first()[0].toBool());
  EXPECT_FALSE(alt.last()[0].toBool());
}

TEST_F(View, VimEditsAFileThroughTypedKeys) {
  const QString path = QDir(testenv::home()).filePath(QStringLiteral("note.txt"));
  QSignalSpy alt(&view.surface(), &TerminalSurface::altScreenChanged);
  start(QStringLiteral("exec vim -u NONE -N -n -i NONE note.txt"));
  ASSERT_TRUE(testenv::waitUntil([&] { return view.surface().altScreenActive(); }, 20s));
  // An empty buffer shows "~" on every row after the first.
  ASSERT_TRUE(testenv::waitUntil([&] { return view.surface().rowText(1).startsWith(QLatin1Char('~')); }, 20s))
      << buffer().toStdString();
  QTest::keyClicks(&view, QStringLiteral("ihello vim"));
  QTest::keyClick(&view, Qt::Key_Escape);
  ASSERT_TRUE(waitForText(QStringLiteral("hello vim")));
  QTest::keyClicks(&view, QStringLiteral(":wq"));
  QTest::keyClick(&view, Qt::Key_Return);
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(exitStatus, std::optional<int>(0));
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("hello vim\n"));
  EXPECT_FALSE(alt.isEmpty());
}

TEST_F(View, ResizeAndZoomReachTheChild) {
  start(QStringLiteral("stty size; while read x; do stty size; done"));
  ASSERT_TRUE(waitForText(QStringLiteral("24 80")));
  const QSize cell = view.cellSize();
  view.resize(100 * cell.width(), 30 * cell.height());
  EXPECT_EQ(view.surface().columns(), 100);
  EXPECT_EQ(view.surface().rows(), 30);
  view.sendText(QStringLiteral("\n"));
  ASSERT_TRUE(waitForText(QStringLiteral("30 100")));
  view.zoomIn();
  view.zoomIn();
  EXPECT_GT(view.cellSize().width(), cell.width());
  const QString size = QStringLiteral("%1 %2").arg(view.surface().rows()).arg(view.surface().columns());
  EXPECT_LT(view.surface().columns(), 100);
  view.sendText(QStringLiteral("\n"));
  ASSERT_TRUE(waitForText(size)) << size.toStdString();
}

TEST_F(View, PasteIsBracketedWhenTheProgramAsks) {
  start(QStringLiteral("stty raw -echo; printf '\\033[?2004hready:'; exec cat -v"));
  ASSERT_TRUE(testenv::waitUntil([&] { return view.surface().bracketedPasteMode(); }, 20s));
  QGuiApplication::clipboard()->setText(QStringLiteral("echo one\necho two\n"));
  QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(waitForText(QStringLiteral("^[[201~")));
  EXPECT_TRUE(buffer().contains(QStringLiteral("ready:^[[200~echo one^Mecho two^M^[[201~"))) << buffer().toStdString();
}

TEST_F(View, MouseReportsInSgrFormUnlessShiftOrTheSwitchSaysLocal) {
  start(QStringLiteral("stty raw -echo; printf '\\033[?1000h\\033[?1006hready:'; exec cat -v"));
  ASSERT_TRUE(testenv::waitUntil([&] { return view.surface().mouseTracking() == TerminalSurface::MouseTracking::click; }, 20s));
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centerOf(2, 4));
  QTest::mouseClick(&view, Qt::RightButton, Qt::ControlModifier, centerOf(0, 9));
  ASSERT_TRUE(waitForText(QStringLiteral("^[[<18;10;1m")));
  EXPECT_TRUE(buffer().contains(QStringLiteral("ready:^[[<0;5;3M^[[<0;5;3m^[[<18;10;1M^[[<18;10;1m"))) << buffer().toStdString();
  // Shift selects locally; with the switch off every click does.
  QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, centerOf(1, 1));
  view.setAllowMouseReporting(false);
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centerOf(1, 2));
  view.setAllowMouseReporting(true);
  QTest::mouseClick(&view, Qt::MiddleButton, Qt::NoModifier, centerOf(0, 0));
  ASSERT_TRUE(waitForText(QStringLiteral("^[[<1;1;1m")));
  EXPECT_TRUE(buffer().contains(QStringLiteral("^[[<18;10;1m^[[<1;1;1M^[[<1;1;1m"))) << buffer().toStdString();
}

TEST_F(View, ScrollbackHoldsTenThousandLinesOfTwentyThousand) {
  start(QStringLiteral("seq 1 20000"));
  ASSERT_TRUE(waitForEnd());
  const TerminalSurface& s = view.surface();
  ASSERT_EQ(s.scrollback().size(), TerminalScrollback::kDefaultCapacity);
  // The screen shows the last rows - 1 numbers and the empty line after them.
  const int rows = s.rows();
  const int newestInScrollback = 20000 - (rows - 1);
  EXPECT_EQ(s.scrollback().text(s.scrollback().size() - 1), QString::number(newestInScrollback));
  EXPECT_EQ(s.scrollback().text(0), QString::number(newestInScrollback - TerminalScrollback::kDefaultCapacity + 1));
  EXPECT_EQ(s.bufferLineText(s.bufferLineCount() - 2), QStringLiteral("20000"));

  QWheelEvent up(centerOf(3, 3), view.mapToGlobal(centerOf(3, 3)), {}, {0, 240}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&view, &up);
  EXPECT_EQ(view.scrollOffset(), 2 * TerminalView::kWheelLinesPerNotch);
  view.scrollUp(1000000);
  EXPECT_EQ(view.scrollOffset(), TerminalScrollback::kDefaultCapacity);
  EXPECT_TRUE(cellHasInk(grab(), 0, 0)) << "the oldest kept line is drawn at the top";
  view.scrollDown(10);
  EXPECT_EQ(view.scrollOffset(), TerminalScrollback::kDefaultCapacity - 10);
  QTest::keyClick(&view, Qt::Key_A);
  EXPECT_EQ(view.scrollOffset(), 0) << "typing returns to the bottom";
}

TEST_F(View, SelectionByDragDoubleAndTripleClickWithCopy) {
  start(QStringLiteral("printf 'hello wide world\\nsecond line\\n'; sleep 30"));
  ASSERT_TRUE(waitForText(QStringLiteral("second line")));
  QSignalSpy changed(&view, &TerminalView::selectionChanged);
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, view.cellRect(0, 0).topLeft() + QPoint(1, 2));
  QTest::mouseMove(&view, view.cellRect(0, 4).topRight() + QPoint(0, 2));
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, view.cellRect(0, 4).topRight() + QPoint(0, 2));
  EXPECT_TRUE(view.hasSelection());
  EXPECT_EQ(view.selectedText(), QStringLiteral("hello"));
  EXPECT_FALSE(changed.isEmpty());
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));

  QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, centerOf(0, 7));
  EXPECT_EQ(view.selectedText(), QStringLiteral("wide"));
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, centerOf(0, 7));
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, centerOf(0, 7));
  EXPECT_EQ(view.selectedText(), QStringLiteral("hello wide world")) << "a third click takes the line";

  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centerOf(5, 5));
  EXPECT_FALSE(view.hasSelection());
  // The selection is painted in the selection colours.
  view.selectAll();
  EXPECT_EQ(grab().pixelColor(view.cellRect(0, 5).center()), view.terminalPalette().selectionBackground());
}

TEST_F(View, KeysTextAndInputMethodReachTheProgramAndCtrlCInterrupts) {
  start(QStringLiteral("trap 'echo interrupted' INT; read line; printf '[%s]\\n' \"$line\"; sleep 30 & wait; sleep 30"));
  QTest::keyClicks(&view, QStringLiteral("abc"));
  QInputMethodEvent compose(QStringLiteral("\u00e7"), {});
  QCoreApplication::sendEvent(&view, &compose);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("\u00e7\u00e3o"));
  QCoreApplication::sendEvent(&view, &commit);
  QTest::keyClick(&view, Qt::Key_Return);
  ASSERT_TRUE(waitForText(QString::fromUtf8("[abc\xc3\xa7\xc3\xa3o]")));
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(waitForText(QStringLiteral("interrupted")));
}

TEST_F(View, TitleAndExitStatusAreReported) {
  QSignalSpy title(&view, &TerminalView::titleChanged);
  qsizetype titlesAtTheEnd = -1;
  QObject::connect(&view, &LocalProcessTerminalView::processTerminated, [&] { titlesAtTheEnd = title.size(); });
  start(QStringLiteral("printf '\\033]0;my title\\007'; exit 4"));
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(exitStatus, std::optional<int>(4));
  EXPECT_EQ(titlesAtTheEnd, 1) << "the signals of the last output come before the end";
  ASSERT_FALSE(title.isEmpty());
  EXPECT_EQ(title.last()[0].toString(), QStringLiteral("my title"));
}

TEST_F(View, AHiddenViewDoesNotPaintButKeepsUp) {
  start(QStringLiteral("read x; seq 1 500; printf 'end-of-output'; sleep 30"));
  view.hide();
  QCoreApplication::processEvents();
  const int paints = view.paintCount();
  view.sendText(QStringLiteral("\n"));
  ASSERT_TRUE(waitForText(QStringLiteral("end-of-output")));
  QTest::qWait(100);
  EXPECT_EQ(view.paintCount(), paints);
  view.show();
  EXPECT_TRUE(testenv::waitUntil([&] { return view.paintCount() > paints; }, 5s));
}

// The child's output is parsed beside the main thread: the screen fills while the main thread
// takes no events, and the view paints it once it does.
TEST_F(View, OutputReachesTheScreenWhileTheMainThreadIsBusy) {
  QCoreApplication::processEvents();
  start(QStringLiteral("sleep 0.2; seq 1 300; printf 'while-busy'; sleep 30"));
  const int paints = view.paintCount();
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (!buffer().contains(QStringLiteral("while-busy")) && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(10ms);  // no events: the main thread is "busy"
  ASSERT_TRUE(buffer().contains(QStringLiteral("while-busy")));
  EXPECT_EQ(view.paintCount(), paints);
  EXPECT_TRUE(testenv::waitUntil([&] { return view.paintCount() > paints; }, 5s));
  EXPECT_EQ(view.surface().bufferLineText(view.surface().bufferLineCount() - view.surface().rows() +
                                          view.surface().cursorPosition().y()),
            QStringLiteral("while-busy"));
}

TEST_F(View, TheWritePathCarriesEveryByteAndASubclassCanHoldIt) {
  struct Holding : TerminalSession {
    QList<QByteArray> seen;
    bool hold = false;
    void send(QByteArrayView data) override {
      seen.append(data.toByteArray());
      if (!hold) TerminalSession::send(data);
    }
  } holding;
  TerminalView shown(holding);
  shown.resize(shown.sizeHint());
  shown.show();
  ASSERT_TRUE(holding.startProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read a; printf '<%s>' \"$a\"; sleep 30")},
                                   environment()));
  holding.hold = true;
  QTest::keyClick(&shown, Qt::Key_X);
  holding.hold = false;
  shown.sendText(QStringLiteral("y"));
  shown.paste(QStringLiteral("z"));
  QTest::keyClick(&shown, Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return holding.surface().activeBufferUtf8().contains("<yz>"); }, 20s));
  EXPECT_EQ(holding.seen, (QList<QByteArray>{"x", "y", "z", "\r"}));
}
