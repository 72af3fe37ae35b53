// One lamp of the fleet monitor's spine: a 26-point disc with a count, for a fleet state (amber
// waiting with an endless pulse ring, green working, a ringed transparent disc at rest) or for the
// unread alerts (accent). The count and tooltip follow setCount(). The pulse ring reaches up to
// about 9 points beyond the lamp, so the parent paints it (paintPulseRing) where the lamp's own
// clip would cut it; the lamp runs the pulse only while it is shown. Main thread only.
#pragma once

#include <QVariantAnimation>
#include <optional>

#include "fleet/fleet_state.h"
#include "fleet/view/fleet_clickable.h"

class QPainter;

class FleetLampView : public FleetClickable {
  Q_OBJECT
 public:
  static constexpr int kSide = 26;

  // A state lamp, or the alert lamp when `state` is none.
  FleetLampView(std::optional<FleetState> state, int count, QWidget* parent = nullptr);

  void setCount(int count);
  int count() const { return count_; }
  const std::optional<FleetState>& state() const { return state_; }
  bool pulses() const { return pulse_ != nullptr; }
  QVariantAnimation* pulse() const { return pulse_; }
  // Paints the pulse ring in the parent's coordinates, centred on the lamp; nothing for a lamp
  // without one. The parent calls it from its own paintEvent.
  void paintPulseRing(QPainter& painter) const;
  // The part of the parent the ring can cover at its widest.
  QRect pulseRingBounds() const;
  QSize sizeHint() const override { return {kSide, kSide}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void repaintRing();
  void paintDisc(QPainter& painter) const;

  std::optional<FleetState> state_;
  int count_ = 0;
  QVariantAnimation* pulse_ = nullptr;  // waiting lamps only
  double pulsando_ = 0;                 // 0 at rest, 1 fully expanded
};
