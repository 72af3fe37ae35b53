#include "gestures/hand_engine_worker.h"

HandEngineWorker::HandEngineWorker(std::unique_ptr<HandPoseProcessor> processor, Deliver deliver)
    : processor_(std::move(processor)), deliver_(std::move(deliver)) {
  thread_.reset(QThread::create([this] { run(); }));
  thread_->setObjectName(threadName);
  thread_->start(QThread::HighPriority);
}

HandEngineWorker::~HandEngineWorker() {
  mailbox_.close();
  thread_->wait();
}

void HandEngineWorker::offer(CameraFrame frame) {
  if (!accepting_.load()) return;
  mailbox_.put(std::move(frame), generation_.load());
}

void HandEngineWorker::accept(std::uint64_t generation) {
  generation_.store(generation);
  accepting_.store(true);
}

void HandEngineWorker::refuse() {
  accepting_.store(false);
  mailbox_.clear();
}

void HandEngineWorker::run() {
  while (std::optional<FrameMailbox::Letter> letter = mailbox_.take()) {
    const std::uint64_t generation = letter->generation;
    std::optional<HandPoseProcessor::Output> output = processor_->process(letter->frame);
    // The frame (and the camera buffer it holds) goes back before the results travel on.
    letter.reset();
    if (output) deliver_(generation, std::move(*output));
  }
}
