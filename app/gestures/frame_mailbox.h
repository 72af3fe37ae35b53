// The hand-off of camera frames to the hand engine's worker thread: a box that holds one frame. A
// newer frame replaces one still waiting, so the worker always takes the freshest and a slow
// detector never builds a queue. Thread-safe.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "gestures/camera_frame.h"

class FrameMailbox {
 public:
  struct Letter {
    CameraFrame frame;
    std::uint64_t generation = 0;  // the engine's start generation when the frame came in
  };

  // Puts the frame in the box; false when it replaced one still waiting.
  bool put(CameraFrame frame, std::uint64_t generation);
  // Waits for a frame; nothing once the box is closed.
  std::optional<Letter> take();
  // Drops a frame still waiting.
  void clear();
  // Wakes the taker for good.
  void close();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::optional<Letter> waiting_;
  bool closed_ = false;
};
