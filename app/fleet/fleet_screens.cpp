#include "fleet/fleet_screens.h"

#include "kit/placement/monitor_anchor.h"

QList<QRectF> FleetScreens::fullFrames() const {
  QList<QRectF> frames;
  for (const Screen& screen : screens) frames.append(screen.full);
  return frames;
}

std::optional<FleetScreens::Screen> FleetScreens::containing(const QRectF& frame) const {
  const std::optional<QRectF> full = MonitorAnchor::screen(frame, fullFrames());
  if (!full) return std::nullopt;
  for (const Screen& screen : screens)
    if (screen.full == *full) return screen;
  return std::nullopt;
}

std::optional<FleetScreens::Screen> FleetScreens::first() const {
  if (screens.isEmpty()) return std::nullopt;
  return screens.first();
}
