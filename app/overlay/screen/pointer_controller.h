// The hand-driven mouse pointer. Its mode stays off until the hand tools switch it on.
#pragma once

#include <QPointF>
#include <optional>

enum class PointerMode { off, cursor };

class PointerController {
 public:
  PointerMode mode() const { return mode_; }
  void update(std::optional<QPointF> handPos, bool moveRaw, bool clickRaw, bool closeRequested) {
    (void)handPos, (void)moveRaw, (void)clickRaw;
    if (closeRequested) stop();
  }
  void stop() { mode_ = PointerMode::off; }

 private:
  PointerMode mode_ = PointerMode::off;
};
