// The poll loop's timer: a timerfd on the clock that counts suspend, which fires once, on time
// or later, and can be replaced or cancelled.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include "kit/clocks/boot_time_expiry_timer.h"
#include "support/test_env.h"

TEST(BootTimeExpiryTimer, ATimerfdOnTheBootClockFiresOnceAfterItsWait) {
  BootTimeExpiryTimer timer;
  ASSERT_GE(timer.descriptor(), 0);
  const QByteArray info = testenv::readFile(QStringLiteral("/proc/self/fdinfo/%1").arg(timer.descriptor()));
  EXPECT_TRUE(info.contains("clockid: 7")) << info.toStdString();  // CLOCK_BOOTTIME

  int fired = 0;
  QElapsedTimer elapsed;
  elapsed.start();
  timer.start(std::chrono::milliseconds(50), [&] { ++fired; });
  EXPECT_TRUE(timer.isPending());
  ASSERT_TRUE(testenv::waitUntil([&] { return fired == 1; }));
  EXPECT_GE(elapsed.elapsed(), 50);
  EXPECT_FALSE(timer.isPending());

  // A replaced deadline fires only its new callback; a cancelled one never fires.
  int first = 0;
  int second = 0;
  timer.start(std::chrono::seconds(30), [&] { ++first; });
  timer.start(std::chrono::milliseconds(1), [&] { ++second; });
  ASSERT_TRUE(testenv::waitUntil([&] { return second == 1; }));
  EXPECT_EQ(first, 0);
  int cancelled = 0;
  timer.start(std::chrono::milliseconds(1), [&] { ++cancelled; });
  timer.cancel();
  int later = 0;
  timer.start(std::chrono::milliseconds(30), [&] { ++later; });
  ASSERT_TRUE(testenv::waitUntil([&] { return later == 1; }));
  EXPECT_EQ(cancelled, 0);
}
