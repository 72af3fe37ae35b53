#include "gestures/frame_mailbox.h"

bool FrameMailbox::put(CameraFrame frame, std::uint64_t generation) {
  bool replaced = false;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return true;
    replaced = waiting_.has_value();
    waiting_ = Letter{std::move(frame), generation};
  }
  ready_.notify_one();
  return !replaced;
}

std::optional<FrameMailbox::Letter> FrameMailbox::take() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [this] { return closed_ || waiting_.has_value(); });
  if (closed_) return std::nullopt;
  return std::exchange(waiting_, std::nullopt);
}

void FrameMailbox::clear() {
  std::lock_guard lock(mutex_);
  waiting_.reset();
}

void FrameMailbox::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    waiting_.reset();
  }
  ready_.notify_all();
}
