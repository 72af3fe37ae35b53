// Reads files (or pieces of files: a "file" here is whatever one parse reads) on several threads
// and hands each scan to the calling thread strictly in file order, so whatever the merge does
// comes out as a serial read would make it.
//
// Reads start in the order of the latest moment each can start and still be done when the
// in-order merge reaches it (its place in file order less its length times the other readers), so
// a large file late in the list starts early instead of stalling the merge and every reader behind
// it. Reads start at most `aheadBytes` of file order past what was merged, which bounds the scans
// held in memory.
#pragma once

#include <QtGlobal>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "usage/usage_file_scan.h"

class UsageFileParser;

class UsageReadPipeline {
 public:
  using Parse = std::function<UsageFileScan(std::size_t file, UsageFileParser& parser)>;
  using Apply = std::function<void(std::size_t file, UsageFileScan& scan)>;

  // `sizes`: the bytes each file has to read, in file order.
  UsageReadPipeline(std::vector<qint64> sizes, int threads, qint64 aheadBytes);

  // Parses every file on the reading threads (one parser each) and applies each scan here.
  void run(const Parse& parse, const Apply& apply);

  // Leaves a scan the merge is done with to a reader to free (from `apply` only).
  void dispose(UsageFileScan&& scan);

  // The files in the order their reads start.
  static std::vector<std::size_t> startOrder(const std::vector<qint64>& sizes, int threads);

 private:
  void work(const Parse& parse);
  UsageFileScan take(std::size_t file);
  // Counts the file as merged and leaves what is left of its scan to a reader to free.
  void merged(std::size_t file, UsageFileScan&& scan);
  bool mayStart(std::size_t file) const { return keys_[file] <= mergedBytes_ + aheadBytes_; }

  std::vector<qint64> sizes_;
  std::vector<qint64> keys_;  // the file's start key (see startOrder)
  std::vector<std::size_t> order_;
  int threads_;
  qint64 aheadBytes_;

  std::mutex mutex_;
  std::condition_variable ready_;  // a scan the merge waits for is in
  std::condition_variable room_;   // the merge moved on: more reads may start
  std::vector<std::optional<UsageFileScan>> slots_;
  std::vector<UsageFileScan> spent_;  // applied scans, freed by the next reader to start a file
  std::size_t next_ = 0;      // into order_
  qint64 mergedBytes_ = 0;    // file-order bytes of the merged files
  std::size_t awaited_ = 0;   // the file the merge waits for
  bool awaiting_ = false;
  int idle_ = 0;              // readers waiting for room
};
