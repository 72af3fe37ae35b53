#include "usage/usage_read_pipeline.h"

#include <algorithm>
#include <numeric>
#include <thread>

#include "usage/usage_file_parser.h"

namespace {

// While one reader reads a file, the others read what comes before it: the file should start when
// what is left before it takes them as long as the file takes it.
std::vector<qint64> startKeys(const std::vector<qint64>& sizes, int threads) {
  std::vector<qint64> keys(sizes.size());
  qint64 before = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    keys[i] = before - qint64(std::max(threads, 1) - 1) * sizes[i];
    before += sizes[i];
  }
  return keys;
}

}  // namespace

UsageReadPipeline::UsageReadPipeline(std::vector<qint64> sizes, int threads, qint64 aheadBytes)
    : sizes_(std::move(sizes)),
      keys_(startKeys(sizes_, threads)),
      order_(startOrder(sizes_, threads)),
      threads_(std::max(threads, 1)),
      aheadBytes_(std::max<qint64>(aheadBytes, 0)),
      slots_(sizes_.size()) {}

std::vector<std::size_t> UsageReadPipeline::startOrder(const std::vector<qint64>& sizes, int threads) {
  const std::vector<qint64> keys = startKeys(sizes, threads);
  std::vector<std::size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  return order;
}

void UsageReadPipeline::run(const Parse& parse, const Apply& apply) {
  std::vector<std::thread> workers;
  const int count = int(std::min<std::size_t>(std::size_t(threads_), sizes_.size()));
  workers.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) workers.emplace_back([&] { work(parse); });
  for (std::size_t file = 0; file < sizes_.size(); ++file) {
    UsageFileScan scan = take(file);
    apply(file, scan);
    merged(file, std::move(scan));
  }
  for (std::thread& t : workers) t.join();
  spent_.clear();
}

// A file's start key is at most its place in file order, and the keys before it in start order
// are smaller, so the file the merge waits for has always been started: no reader waits forever.
void UsageReadPipeline::work(const Parse& parse) {
  UsageFileParser parser;
  std::unique_lock lock(mutex_);
  std::vector<UsageFileScan> spent;
  for (;;) {
    ++idle_;
    room_.wait(lock, [&] { return next_ == order_.size() || mayStart(order_[next_]); });
    --idle_;
    if (next_ == order_.size()) return;
    const std::size_t file = order_[next_++];
    spent.swap(spent_);
    lock.unlock();
    spent.clear();
    UsageFileScan scan = parse(file, parser);
    lock.lock();
    slots_[file] = std::move(scan);
    if (awaiting_ && awaited_ == file) ready_.notify_one();
  }
}

UsageFileScan UsageReadPipeline::take(std::size_t file) {
  std::unique_lock lock(mutex_);
  awaited_ = file;
  awaiting_ = true;
  ready_.wait(lock, [&] { return slots_[file].has_value(); });
  awaiting_ = false;
  UsageFileScan scan = std::move(*slots_[file]);
  slots_[file].reset();
  return scan;
}

void UsageReadPipeline::dispose(UsageFileScan&& scan) {
  std::lock_guard lock(mutex_);
  spent_.push_back(std::move(scan));
}

void UsageReadPipeline::merged(std::size_t file, UsageFileScan&& scan) {
  std::lock_guard lock(mutex_);
  spent_.push_back(std::move(scan));
  mergedBytes_ += sizes_[file];
  if (idle_ > 0 && next_ < order_.size() && mayStart(order_[next_])) room_.notify_all();
}
