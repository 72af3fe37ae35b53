// The hand-driven radial menu. The menu itself comes with the hand tools; until then it never
// opens, so it never consumes a close request.
#pragma once

#include <QPointF>
#include <optional>

class RadialMenuController {
 public:
  bool isOpen() const { return open_; }
  // One frame of hand input; true when the open menu closed on the close request.
  bool update(bool openTrigger, bool heldRaw, bool confirmRaw, std::optional<QPointF> pointer,
              std::optional<QPointF> handPos, bool closeRequested, double now) {
    (void)openTrigger, (void)heldRaw, (void)confirmRaw, (void)pointer, (void)handPos, (void)now;
    if (!open_ || !closeRequested) return false;
    open_ = false;
    return true;
  }
  void close() { open_ = false; }

 private:
  bool open_ = false;
};
