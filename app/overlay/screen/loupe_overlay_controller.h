// The full-screen magnifier. It comes with the capture tools; until then it stays hidden.
#pragma once

class LoupeOverlayController {
 public:
  bool isVisible() const { return false; }
};
