// The ring a kit control draws while it holds a focus the keyboard brought (Tab, Shift+Tab, a
// shortcut): a 2-px line in the accent just inside the control's outline, so that nothing is drawn
// outside the control and its look without the ring is untouched. A focus a click or the program
// gave shows none; a focus that only left for a popup or another window and came back keeps what it
// had. Main thread only.
#pragma once

#include <QRectF>
#include <Qt>

class QPainter;

namespace FocusRing {

inline constexpr qreal kWidth = 2;

// Follows one control's focus events: whether its focus now came from the keyboard.
class Tracker {
 public:
  void focusIn(Qt::FocusReason reason);
  void focusOut(Qt::FocusReason reason);
  bool fromKeyboard() const { return fromKeyboard_; }

 private:
  bool fromKeyboard_ = false;
};

// The ring inside `outline`, a rounded rectangle of `radius` (half the shorter side: a circle or a
// pill). The painter's state is kept.
void paint(QPainter& painter, const QRectF& outline, qreal radius);

}  // namespace FocusRing
