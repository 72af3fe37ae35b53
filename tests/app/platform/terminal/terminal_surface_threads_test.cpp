// The surface fed from another thread, as the pty reader feeds it: the state is there at once,
// while signals and replies for the program come on the surface's own thread.
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <chrono>
#include <thread>

#include "support/test_env.h"
#include "platform/terminal/terminal_surface.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class SurfaceFedElsewhere : public ::testing::Test {
 protected:
  SurfaceFedElsewhere() {
    surface.setWriter([this](const char* data, std::size_t n) {
      writerThreads.append(QThread::currentThread());
      written.append(data, static_cast<qsizetype>(n));
    });
  }

  TerminalSurface surface{5, 20};
  QByteArray written;
  QList<QThread*> writerThreads;
};

}  // namespace

TEST_F(SurfaceFedElsewhere, StateIsThereAtOnceAndSignalsAndRepliesFollowOnTheSurfaceThread) {
  QList<QThread*> signalThreads;
  QList<int> damagedRows;
  QObject::connect(&surface, &TerminalSurface::damaged, [&](int first, int last) {
    signalThreads.append(QThread::currentThread());
    damagedRows << first << last;
  });
  QSignalSpy titles(&surface, &TerminalSurface::titleChanged);
  QSignalSpy bells(&surface, &TerminalSurface::bell);

  // Text, a title, a bell and a cursor-position query whose reply goes to the program.
  std::thread feeder([&] { surface.feed(QByteArray("hello\r\n\x1b[3;4H\x1b]0;far\x07\a\x1b[6n")); });
  feeder.join();
  EXPECT_EQ(surface.rowText(0).trimmed(), QStringLiteral("hello"));
  EXPECT_EQ(surface.title(), QStringLiteral("far"));
  EXPECT_TRUE(signalThreads.isEmpty()) << "no slot may run on the feeding thread";
  EXPECT_TRUE(written.isEmpty()) << "the writer runs on the surface's thread only";

  ASSERT_TRUE(testenv::waitUntil([&] { return !signalThreads.isEmpty() && !written.isEmpty(); }, 5s));
  EXPECT_EQ(signalThreads, QList<QThread*>{QThread::currentThread()});
  EXPECT_EQ(writerThreads, QList<QThread*>{QThread::currentThread()});
  EXPECT_EQ(written, QByteArray("\x1b[3;4R"));
  EXPECT_EQ(damagedRows.first(), 0);
  EXPECT_GE(damagedRows.last(), 2);
  ASSERT_EQ(titles.size(), 1);
  EXPECT_EQ(titles.first()[0].toString(), QStringLiteral("far"));
  EXPECT_EQ(bells.size(), 1);
}

// Feeds coalesce into few hand-overs, yet every line that left the screen is counted; and the
// surface's thread can read while a flood goes on.
TEST_F(SurfaceFedElsewhere, AFloodIsHandedOverWithoutLossAndReadersAreNotStarved) {
  int pushed = 0;
  int handOvers = 0;
  QObject::connect(&surface, &TerminalSurface::scrollbackChanged, [&](int count) {
    pushed += count;
    ++handOvers;
  });
  std::atomic<bool> stop = false;
  std::atomic<int> lines = 0;
  std::thread feeder([&] {
    // Lines of 16 characters, many to a feed, until the reader has had its turns.
    while (!stop) {
      QByteArray chunk;
      for (int i = 0; i < 200; ++i) chunk += QByteArray::number(100000000 + lines++) + "abcdefg\r\n";
      surface.feed(chunk);
    }
  });
  std::chrono::duration<double> longest{0};
  for (int read = 0; read < 30; ++read) {
    const auto start = Clock::now();
    (void)surface.rowText(0);
    longest = std::max<std::chrono::duration<double>>(longest, Clock::now() - start);
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(5ms);
  }
  stop = true;
  feeder.join();
  EXPECT_LT(longest, 1s) << "a read waited for the whole flood";

  const int total = lines;
  // Every line but the ones still on the screen (the cursor's own, empty, is the last row).
  const int expectedPushed = total - (surface.rows() - 1);
  ASSERT_TRUE(testenv::waitUntil([&] { return pushed == expectedPushed; }, 5s)) << pushed << " of " << expectedPushed;
  EXPECT_GT(handOvers, 0);
  EXPECT_EQ(surface.rowText(surface.rows() - 2).trimmed(), QString::number(100000000 + total - 1) + QStringLiteral("abcdefg"));
}
