// The capsule of working, waiting and idle time at the fleet monitor's header (FleetPaint's band
// bar as a widget of fixed height that takes the width it is given). Main thread only.
#pragma once

#include <QWidget>

#include "fleet/fleet_snapshot.h"

class BandBarView : public QWidget {
  Q_OBJECT
 public:
  BandBarView(int height, QWidget* parent = nullptr);

  void setBands(const FleetSnapshot::Bands& bands);
  const FleetSnapshot::Bands& bands() const { return bands_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  FleetSnapshot::Bands bands_;
};
