// The median, in milliseconds, of `runs` timed calls of a bench's step (given the run's index).
#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace benchcommon {

inline double medianMs(int runs, const std::function<void(int)>& step) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    step(i);
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

inline double medianMs(int runs, const std::function<void()>& step) {
  return medianMs(runs, std::function<void(int)>([&step](int) { step(); }));
}

}  // namespace benchcommon
