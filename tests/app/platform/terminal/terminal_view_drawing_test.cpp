// The terminal widget fed directly through its surface (no process): how often it paints, the
// cursor it draws, text through font fallback, focus reports, the bell, the input method's preedit text and zoom.
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <vector>

#include "support/test_env.h"
#include "platform/terminal/terminal_font.h"
#include "platform/terminal/view/terminal_view.h"
#include "recording_session.h"

namespace {

using namespace std::chrono_literals;

// Keeps what the view sends to the program.
class RecordingView : private RecordingSessionHolder, public TerminalView {
 public:
  RecordingView() : TerminalView(recording) { clock_.start(); }
  QByteArray& sent = recording.sent;
  std::vector<qint64> paintTimes;  // when each paint ended, in ms since the view was made

 protected:
  void paintEvent(QPaintEvent* event) override {
    TerminalView::paintEvent(event);
    paintTimes.push_back(clock_.elapsed());
  }

 private:
  QElapsedTimer clock_;
};

// The median time between the paints from the `first`-th on.
qint64 medianGap(const std::vector<qint64>& times, std::size_t first) {
  std::vector<qint64> gaps;
  for (std::size_t i = first + 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
  if (gaps.empty()) return std::numeric_limits<qint64>::max();
  std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
  return gaps[gaps.size() / 2];
}

class Drawing : public ::testing::Test {
 protected:
  Drawing() {
    view.resize(view.sizeHint());
    view.show();
  }

  QImage grab() { return view.grab().toImage(); }
  QColor cursorColor() const { return view.terminalPalette().cursor(); }
  QColor background() const { return view.terminalPalette().background(); }
  void focus(bool in) {
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&view, &event);
  }

  RecordingView view;
};

// Far more batches of output than frames, each damaging the screen, for `ms`: the paints and time.
std::pair<int, qint64> floodFor(TerminalView& view, int ms, int& fed) {
  const int before = view.paintCount();
  QTimer feeder;
  QObject::connect(&feeder, &QTimer::timeout, [&] {
    for (int i = 0; i < 20; ++i) view.surface().feed(QByteArray("line ") + QByteArray::number(++fed) + "\r\n");
  });
  QElapsedTimer elapsed;
  elapsed.start();
  feeder.start(0);
  QTest::qWait(ms);
  feeder.stop();
  return {view.paintCount() - before, elapsed.elapsed()};
}

}  // namespace

// Output nobody types into is painted at the slower rate; once a key is typed, what follows it
// is painted at the full frame rate, and never more often.
TEST_F(Drawing, FloodedOutputIsPaintedAtMostOncePerFrameAndSlowerWithoutAKey) {
  QCoreApplication::processEvents();
  int fed = 0;
  const auto [slowPaints, slowMs] = floodFor(view, 800, fed);
  EXPECT_GT(fed, 500) << "the output outran the frames";
  EXPECT_GE(slowPaints, 3) << "it still paints";
  EXPECT_LE(slowPaints, slowMs / TerminalView::kBackgroundFrameMilliseconds + 3)
      << slowPaints << " paints in " << slowMs << " ms";

  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(&view, &key);
  ASSERT_EQ(view.sent, "a");
  const std::size_t firstAfterKey = view.paintTimes.size();
  // The reference: a timer at the full frame rate in the same event loop, as late as the busy
  // machine and the flood make it.
  std::vector<qint64> referenceTimes;
  QElapsedTimer referenceClock;
  referenceClock.start();
  QTimer reference;
  reference.setTimerType(Qt::PreciseTimer);
  QObject::connect(&reference, &QTimer::timeout, [&] { referenceTimes.push_back(referenceClock.elapsed()); });
  reference.start(TerminalView::kFrameMilliseconds);
  const auto [paints, ms] = floodFor(view, 600, fed);
  reference.stop();
  // Frames come as often as that reference ticks (half as late again at most, for the paint's own
  // work); at the slower rate they would come every 60 ms however fast the machine is.
  const qint64 achievable = std::max<qint64>(medianGap(referenceTimes, 0), TerminalView::kFrameMilliseconds);
  EXPECT_LT(medianGap(view.paintTimes, firstAfterKey), achievable * 3 / 2)
      << "after a key: " << paints << " paints in " << ms << " ms; the reference's median gap " << achievable << " ms";
  EXPECT_LE(paints, ms / TerminalView::kFrameMilliseconds + 3) << paints << " paints in " << ms << " ms";
  // The last batch is on screen after the next frame.
  const int afterFlood = view.paintCount();
  EXPECT_TRUE(testenv::waitUntil([&] { return view.paintCount() > afterFlood; }, 5s));
  EXPECT_TRUE(view.surface().activeBufferUtf8().contains("line " + QByteArray::number(fed)));
}

// The cards name their font by the system's alias ("monospace"). Each character of a run must be
// drawn by that font: with the emoji fallback in the font's list, the alias once resolved the runs
// to the emoji font, which has only '#', '*', the digits and the space, and letters came out blank.
TEST_F(Drawing, AFontNamedByAnAliasDrawsEveryCharacterOfARun) {
  QFont alias(QStringLiteral("monospace"));
  alias.setPointSizeF(12);
  const TerminalFont measured(alias);
  EXPECT_NE(measured.rawVariant(false, false).familyName(), QStringLiteral("Noto Color Emoji"));
  EXPECT_TRUE(measured.drawsInRun(U'e'));
  view.setTerminalFont(alias);
  view.surface().feed("echo #1");
  const QImage image = grab();
  const auto inked = [&](int column) {
    const QRect cell = view.cellRect(0, column);
    int count = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) count += image.pixelColor(x, y) != background();
    return count;
  };
  for (int column : {0, 1, 2, 3, 5, 6}) EXPECT_GT(inked(column), 4) << "column " << column;
  EXPECT_EQ(inked(4), 0) << "the space";
}

TEST_F(Drawing, CursorShapesAsTheProgramAsksAndHollowWithoutFocus) {
  focus(true);
  view.surface().feed("ab");
  const QRect cell = view.cellRect(0, 2);
  struct Case {
    const char* sequence;
    QPoint inside;  // a pixel of the cell, relative to its top left
    bool drawn;
  };
  const int w = cell.width(), h = cell.height();
  const Case cases[] = {
      {"\x1b[2 q", {w / 2, h / 2}, true},     // steady block fills the cell
      {"\x1b[4 q", {w / 2, h - 1}, true},     // underline at the bottom ...
      {"\x1b[4 q", {w / 2, h / 2}, false},    // ... and nothing in the middle
      {"\x1b[6 q", {0, h / 2}, true},         // bar at the left edge ...
      {"\x1b[6 q", {w - 1, h / 2}, false},    // ... and not at the right
  };
  for (const Case& c : cases) {
    view.surface().feed(c.sequence);
    const QColor pixel = grab().pixelColor(cell.topLeft() + c.inside);
    EXPECT_EQ(pixel == cursorColor(), c.drawn) << c.sequence + 1 << " at " << c.inside.x() << "," << c.inside.y();
  }
  view.surface().feed("\x1b[2 q");
  focus(false);
  const QImage unfocused = grab();
  EXPECT_EQ(unfocused.pixelColor(cell.topLeft()), cursorColor()) << "outline";
  EXPECT_EQ(unfocused.pixelColor(cell.center()), background()) << "hollow";
  view.surface().feed("\x1b[?25l");
  focus(true);
  EXPECT_EQ(grab().pixelColor(cell.center()), background()) << "hidden cursor";
}

TEST_F(Drawing, ABlinkingCursorBlinksOnlyWhileFocused) {
  view.surface().feed("\x1b[1 q");  // blinking block
  focus(true);
  const QPoint center = view.cellRect(0, 0).center();
  EXPECT_TRUE(testenv::waitUntil([&] { return grab().pixelColor(center) == background(); }, 10s)) << "blinks off";
  EXPECT_TRUE(testenv::waitUntil([&] { return grab().pixelColor(center) == cursorColor(); }, 10s)) << "and on";
  // A steady cursor stays drawn.
  view.surface().feed("\x1b[2 q");
  QTest::qWait(1200);
  EXPECT_EQ(grab().pixelColor(center), cursorColor());
}

TEST_F(Drawing, FocusIsReportedOnlyWhenTheProgramAsks) {
  focus(true);
  focus(false);
  EXPECT_EQ(view.sent, QByteArray());
  view.surface().feed("\x1b[?1004h");
  focus(true);
  focus(false);
  EXPECT_EQ(view.sent, QByteArray("\x1b[I\x1b[O"));
}

TEST_F(Drawing, BellAndTitleReachTheViewOncePerSequence) {
  QSignalSpy bell(&view, &TerminalView::bell);
  QSignalSpy title(&view, &TerminalView::titleChanged);
  view.surface().feed("\x07one\x07");
  view.surface().feed("\x1b]2;agent: build\x1b\\");
  EXPECT_EQ(bell.size(), 2);
  ASSERT_EQ(title.size(), 1);
  EXPECT_EQ(title[0][0].toString(), QStringLiteral("agent: build"));
}

TEST_F(Drawing, InputMethodPreeditIsDrawnAtTheCursorAndSentOnlyWhenCommitted) {
  view.surface().feed("\x1b[?25l> ");
  const QRect cell = view.cellRect(0, 2);
  const auto inked = [&](const QImage& image) {
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (image.pixelColor(x, y) != background()) return true;
    return false;
  };
  ASSERT_FALSE(inked(grab()));
  QInputMethodEvent compose(QStringLiteral("a\u0303"), {});
  QCoreApplication::sendEvent(&view, &compose);
  EXPECT_TRUE(inked(grab())) << "preedit text drawn";
  EXPECT_EQ(view.sent, QByteArray());
  EXPECT_EQ(view.inputMethodQuery(Qt::ImCursorRectangle).toRect(), cell);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("\u00e3"));
  QCoreApplication::sendEvent(&view, &commit);
  EXPECT_EQ(view.sent, QByteArray("\xc3\xa3"));
  EXPECT_FALSE(inked(grab())) << "the preedit is gone; the program echoes what it wants";
}

TEST_F(Drawing, ZoomStepsChangeTheGridAndComeBackToTheSameCells) {
  const QSize cell = view.cellSize();
  const int columns = view.surface().columns();
  QSignalSpy grid(&view, &TerminalView::gridSizeChanged);
  for (int i = 0; i < 3; ++i) view.zoomIn();
  EXPECT_GT(view.cellSize().width(), cell.width());
  EXPECT_LT(view.surface().columns(), columns);
  EXPECT_FALSE(grid.isEmpty());
  for (int i = 0; i < 3; ++i) view.zoomOut();
  EXPECT_EQ(view.cellSize(), cell);
  EXPECT_EQ(view.surface().columns(), columns);
  // Text drawn with the view's font advances exactly one cell per character, at any zoom.
  for (int i = 0; i < 4; ++i) {
    view.zoomIn();
    const TerminalFont font(view.terminalFont());
    EXPECT_EQ(QSize(font.cellWidth(), font.cellHeight()), view.cellSize());
    EXPECT_NEAR(QFontMetricsF(font.font()).horizontalAdvance(QStringLiteral("MMMMMMMMMM")), 10.0 * font.cellWidth(), 0.3)
        << "at " << view.fontSize() << " points";
  }
  // Sizes stay within the font's bounds.
  view.setFontSize(1000);
  EXPECT_EQ(view.fontSize(), TerminalFont::kMaximumPointSize);
}

TEST_F(Drawing, FallbackTextIsDrawnAtItsCellInThePenColourAndColourEmojiInTheirOwn) {
  const QString han = QString::fromUtf8("\xe4\xb8\xad");
  // Drawn twice, as later paints take the laid-out text from the cache.
  for (int pass = 0; pass < 2; ++pass) {
    view.surface().feed(QByteArray("\x1b[?25l\x1b[H\x1b[31m\xe4\xb8\xad\x1b[0m\r\n"
                                   "\x1b[32m\xf0\x9f\x98\x80\x1b[0m \x1b[34m\xf0\x9f\x98\x80\x1b[0m"));
    const QImage image = grab();
    // What drawText makes of the same character, in the same colour, at the same baseline.
    QImage expected(image.size(), image.format());
    expected.fill(background());
    {
      const TerminalFont font(view.terminalFont());
      QPainter painter(&expected);
      painter.setFont(font.font());
      painter.setPen(view.terminalPalette().resolve(TerminalColor::byIndex(1), true));
      painter.drawText(QPointF(0, font.ascent()), han);
    }
    const QRect hanCells = view.cellRect(0, 0).united(view.cellRect(0, 1));
    EXPECT_EQ(image.copy(hanCells), expected.copy(hanCells)) << "pass " << pass;
    // A colour emoji keeps its own colours whatever colour the program set.
    const QRect first = view.cellRect(1, 0).united(view.cellRect(1, 1));
    const QRect second = view.cellRect(1, 3).united(view.cellRect(1, 4));
    EXPECT_EQ(image.copy(first), image.copy(second)) << "pass " << pass;
    EXPECT_NE(image.copy(first), expected.copy(first)) << "the emoji is drawn";
  }
}

TEST(TerminalFontMetrics, AFontMadeFromADrawnVariantStillAdvancesOneCellPerCharacter) {
  // The drawn variants carry letter spacing for their own size; measuring one of them at
  // another size must not add that spacing to the new cells.
  for (const qreal from : {9.0, 11.0, 13.0}) {
    QFont drawn = TerminalFont(TerminalFont::defaultFont(from)).font();
    drawn.setPointSizeF(from + 5);
    const TerminalFont font(drawn);
    EXPECT_EQ(font.cellWidth(), TerminalFont(TerminalFont::defaultFont(from + 5)).cellWidth()) << from;
    EXPECT_NEAR(QFontMetricsF(font.font()).horizontalAdvance(QStringLiteral("MMMMMMMMMM")), 10.0 * font.cellWidth(), 0.3)
        << from;
  }
}
