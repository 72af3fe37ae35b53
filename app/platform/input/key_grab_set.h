// The keys the platform layer should take from other applications right now. Decision keys are
// taken only while a surface can use them, so no key is held just because the app runs.
#pragma once

#include <QSet>

struct KeyGrabSet {
  bool escape = false;
  bool returnKeys = false;  // Return and keypad Enter
  QSet<int> digits;         // 1 to 9
  bool f4 = false;          // the cockpit shortcut, taken whole (press, repeats, release)

  bool isEmpty() const { return !escape && !returnKeys && digits.isEmpty() && !f4; }
  bool operator==(const KeyGrabSet&) const = default;
};
