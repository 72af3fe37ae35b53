// A rectangle shared between threads, always copied whole under one lock, so that a reader never
// sees half of a write.
#pragma once

#include <QRectF>
#include <mutex>

class LockedRect {
 public:
  explicit LockedRect(const QRectF& initial) : rect_(initial) {}

  QRectF get() const {
    std::lock_guard lock(mutex_);
    return rect_;
  }
  void set(const QRectF& rect) {
    std::lock_guard lock(mutex_);
    rect_ = rect;
  }

 private:
  mutable std::mutex mutex_;
  QRectF rect_;
};
