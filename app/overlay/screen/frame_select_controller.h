// Two-hand frame select. The overlay comes with the capture tools; until then it is never active.
#pragma once

#include <QString>

enum class FrameSelectPhase { framing, confirmed, transcribing };

class FrameSelectController {
 public:
  bool isActive() const { return active_; }
  FrameSelectPhase phase() const { return phase_; }
  // The user is typing in the caption field.
  bool isTyping() const { return typing_; }
  void close(const QString& reason) {
    (void)reason;
    active_ = false;
  }

 private:
  bool active_ = false;
  FrameSelectPhase phase_ = FrameSelectPhase::framing;
  bool typing_ = false;
};
