// The Alt key of the cockpit window: held 0.4 s it raises the store's option-scroll overlay, and
// two quick taps (each under 0.3 s, released under 0.4 s apart) enter card-selection mode. A key
// pressed while Alt is down makes it a modifier: the overlay goes and the release is no tap.
// Tap lengths and gaps are read from the events' own times. Main thread only.
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

#include "kit/clocks/event_timeline.h"

class CockpitCardFocus;
class CockpitStore;
class QKeyEvent;

class CockpitAltGesture {
 public:
  static constexpr double kLongestTap = 0.3;
  static constexpr double kDoubleTapGap = 0.4;
  static constexpr int kHoldMs = 400;

  // `clock` gives seconds for events without a time of their own.
  CockpitAltGesture(CockpitStore* store, CockpitCardFocus* focus, std::function<double()> clock);

  // An Alt press or release in the cockpit window; true when the release is consumed (a double tap).
  bool press(const QKeyEvent& event);
  bool release(const QKeyEvent& event);
  // A key went down with Alt held, in any window of the app.
  void usedAsModifier();
  // The window closes: the press, the tap and the hold are forgotten, the overlay goes.
  void reset();

  // Whether Alt is down now on the system (not in an event).
  std::function<bool()> altHeld;
  bool holdPending() const { return holdTimer_.isActive(); }

 private:
  void cancelOverlay();
  void holdElapsed();

  QPointer<CockpitStore> store_;
  CockpitCardFocus* focus_;
  EventTimeline timeline_;
  QTimer holdTimer_;
  std::optional<double> downAt_;
  bool usedAsModifier_ = false;
  std::optional<double> lastTap_;
};
