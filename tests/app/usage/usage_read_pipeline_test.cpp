// The parallel read pipeline: a large file late in file order starts first, small files start in
// file order, and every scan is applied once, in file order, whatever order the reads end in and
// however little the reads may run ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "usage/usage_file_scan.h"
#include "usage/usage_read_pipeline.h"

TEST(UsageReadPipeline, LargeFilesStartAsLateAsTheyMayAndSmallOnesInFileOrder) {
  struct Case {
    std::vector<qint64> sizes;
    int threads;
    std::vector<std::size_t> order;
  };
  const Case cases[] = {
      {{10, 10, 10, 10}, 4, {0, 1, 2, 3}},
      {{10, 10, 10, 1000}, 4, {3, 0, 1, 2}},
      {{10, 10, 10, 1000}, 1, {0, 1, 2, 3}},  // one reader: file order whatever the sizes
      {{10, 10, 100, 10, 10, 10, 10}, 2, {2, 0, 1, 3, 4, 5, 6}},  // 20 - 100 < 0 - 10
      {{10, 10, 25, 10}, 2, {0, 2, 1, 3}},  // 20 - 25 < 10 - 10
      {{500, 10, 10, 1000, 10}, 4, {3, 0, 1, 2, 4}},
      {{}, 4, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(UsageReadPipeline::startOrder(c.sizes, c.threads), c.order);
}

TEST(UsageReadPipeline, AppliesEveryScanOnceInFileOrder) {
  // Mixed sizes so the reads finish out of order; the large ones take longest.
  std::vector<qint64> sizes;
  for (int i = 0; i < 60; ++i) sizes.push_back(i % 13 == 5 ? 4000 : 1 + i % 7);
  for (const qint64 ahead : {qint64(0), qint64(50), qint64(1) << 40}) {
    std::mutex mutex;
    std::vector<std::size_t> parsed;
    std::vector<std::size_t> applied;
    UsageReadPipeline pipeline(sizes, 4, ahead);
    pipeline.run(
        [&](std::size_t file, UsageFileParser&) {
          std::this_thread::sleep_for(std::chrono::microseconds(sizes[file]));
          {
            std::lock_guard lock(mutex);
            parsed.push_back(file);
          }
          UsageFileScan scan;
          scan.end = qint64(file) * 3;
          return scan;
        },
        [&](std::size_t file, UsageFileScan& scan) {
          EXPECT_EQ(scan.end, qint64(file) * 3);
          applied.push_back(file);
        });
    ASSERT_EQ(applied.size(), sizes.size()) << ahead;
    for (std::size_t i = 0; i < applied.size(); ++i) EXPECT_EQ(applied[i], i) << ahead;
    std::vector<std::size_t> sorted = parsed;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, applied) << ahead;
  }
}
