// The hand engine's worker thread "ambrel.hand-engine": takes the freshest camera frame from a
// one-frame mailbox, runs the pose processor on it, and hands each processed frame to `deliver`
// on the worker thread. Frames are tagged with the engine's start generation when they come in,
// so that the engine can drop results of a capture that has since stopped.
#pragma once

#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "gestures/frame_mailbox.h"
#include "gestures/hand_pose_processor.h"

class HandEngineWorker {
 public:
  using Deliver = std::function<void(std::uint64_t generation, HandPoseProcessor::Output output)>;

  static inline const QString threadName = QStringLiteral("ambrel.hand-engine");

  HandEngineWorker(std::unique_ptr<HandPoseProcessor> processor, Deliver deliver);
  // Closes the mailbox and waits for the frame in hand to finish.
  ~HandEngineWorker();
  HandEngineWorker(const HandEngineWorker&) = delete;
  HandEngineWorker& operator=(const HandEngineWorker&) = delete;

  // From any thread: files the frame while frames are accepted, else drops it.
  void offer(CameraFrame frame);
  // Main thread: the generation new frames are tagged with, and whether frames are taken at all.
  // Refusing frames also drops one still waiting.
  void accept(std::uint64_t generation);
  void refuse();

 private:
  void run();

  std::unique_ptr<HandPoseProcessor> processor_;
  Deliver deliver_;
  FrameMailbox mailbox_;
  std::atomic<bool> accepting_{false};
  std::atomic<std::uint64_t> generation_{0};
  std::unique_ptr<QThread> thread_;
};
