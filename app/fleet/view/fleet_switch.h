// One of the two switches of the fleet monitor's header: the pin (a drawn pin, filled while on)
// and the race (a bar chart), accent while on and tertiary while off, with a tooltip that names
// what a click will do. Main thread only.
#pragma once

#include "fleet/view/fleet_clickable.h"

class FleetSwitch : public FleetClickable {
  Q_OBJECT
 public:
  enum class Kind { pin, race };

  FleetSwitch(Kind kind, QWidget* parent = nullptr);

  void setOn(bool on);
  bool isOn() const { return on_; }
  QSize sizeHint() const override { return {15, 15}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintPin(QPainter& painter, const QColor& color) const;
  void retip();

  Kind kind_;
  bool on_ = false;
};
