#include "fleet/fleet_waiting_count.h"

void FleetWaitingCount::setCount(int value) {
  if (value == count_) return;
  count_ = value;
  Q_EMIT countChanged(value);
}
