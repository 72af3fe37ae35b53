#include "ferrule/conn_registry.h"

bool ConnRegistry::add(int fd) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (conns_.size() >= limit_) return false;
  conns_.insert(fd);
  return true;
}

void ConnRegistry::remove(int fd) {
  const std::lock_guard<std::mutex> hold(lock_);
  conns_.erase(fd);
}

size_t ConnRegistry::size() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return conns_.size();
}
