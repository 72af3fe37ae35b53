// The longest gap between ticks of a 10 ms main-thread timer while the event loop runs until
// `done` holds (at most two minutes): a blocked main thread shows as one long gap.
#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

inline qint64 longestTickGap(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  qint64 longest = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
  });
  tick.start(10);
  if (!QTest::qWaitFor(done, 120000)) return -1;
  return longest;
}

// The same over `span` milliseconds.
inline qint64 longestTickGapOver(int span) {
  QElapsedTimer clock;
  clock.start();
  return longestTickGap([&] { return clock.elapsed() >= span; });
}
