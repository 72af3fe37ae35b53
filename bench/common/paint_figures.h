// The median and the worst of a paint timed `frames` times, in milliseconds (the view benches).
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace benchpaint {

struct Figures {
  double median = 0, worst = 0;
};

template <typename Paint>
Figures measure(int frames, Paint paint) {
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) {
    const auto begin = std::chrono::steady_clock::now();
    paint(i);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

}  // namespace benchpaint
