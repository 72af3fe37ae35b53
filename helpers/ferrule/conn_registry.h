// The open connections of the push endpoint, with a bound on how many may be open at once: every
// local account reaches the port, so one of them must not hold the server's threads and memory.
#pragma once

#include <cstddef>
#include <mutex>
#include <set>

class ConnRegistry {
 public:
  explicit ConnRegistry(size_t limit) : limit_(limit) {}

  // Files an accepted connection; false (and nothing filed) when `limit` are open already.
  bool add(int fd);
  // Takes a connection out; one that is not there is ignored.
  void remove(int fd);
  size_t size() const;

 private:
  const size_t limit_;
  mutable std::mutex lock_;
  std::set<int> conns_;
};
