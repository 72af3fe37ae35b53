// The floating panel that shows a reply to a talk or a capture. Replies come later: there is no
// panel yet, so it never shows.
#pragma once

#include <functional>

class ResponseOverlayController {
 public:
  // The panel exists and is visible.
  bool isShowing() const { return false; }
  std::function<void()> onClose = [] {};
  std::function<void()> onFollowUp = [] {};
};
