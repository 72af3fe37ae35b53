// The open state of the fleet monitor's body: open or closed, with at most one pending opening
// (0.4 s after the pointer enters) and one pending closing (0.8 s after it leaves). Times are
// seconds on any steady clock the caller reads; the owner runs advance() when nextDue() comes, so
// tests drive it with a fake clock. The pin keeps the body shown whatever `expandido` holds.
// Main thread (not shared).
#pragma once

#include <optional>

class FleetHover {
 public:
  static constexpr double kOpenDelay = 0.4;
  static constexpr double kCloseDelay = 0.8;

  void enter(double now, bool pinned);
  void leave(double now, bool pinned);
  // The alert lamp's click: open at once; pending timers are left as they are.
  void openNow() { expandido_ = true; }
  // Runs what is due at `now`; true when `expandido` changed.
  bool advance(double now);
  std::optional<double> nextDue() const;

  bool expandido() const { return expandido_; }
  bool opening() const { return abrir_.has_value(); }
  bool closing() const { return fechar_.has_value(); }
  bool bodyShown(bool pinned) const { return expandido_ || pinned; }

 private:
  bool expandido_ = false;
  std::optional<double> abrir_;   // when the pending opening is due
  std::optional<double> fechar_;  // when the pending closing is due
};
