// One lamp of the fleet monitor's spine: a 26-point disc with a count, for a fleet state (amber
// waiting with an endless pulse ring, green working, a ringed transparent disc at rest) or for the
// unread alerts (accent). The count and tooltip follow setCount(). Main thread only.
#pragma once

#include <QVariantAnimation>
#include <optional>

#include "fleet/fleet_state.h"
#include "fleet/view/fleet_clickable.h"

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
  QSize sizeHint() const override { return {kSide, kSide}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void paintRing(QPainter& painter) const;
  void paintDisc(QPainter& painter) const;

  std::optional<FleetState> state_;
  int count_ = 0;
  QVariantAnimation* pulse_ = nullptr;  // waiting lamps only
  double pulsando_ = 0;                 // 0 at rest, 1 fully expanded
};
