#include "fleet/fleet_panel_geometry.h"

#include <cmath>

#include "kit/placement/monitor_anchor.h"
#include "kit/placement/monitor_placement.h"

QRectF FleetPanelGeometry::usableArea(const FleetScreens& screens, const std::optional<QRectF>& panelFrame,
                                      const QRectF& fallback) {
  std::optional<FleetScreens::Screen> screen = panelFrame ? screens.containing(*panelFrame) : std::nullopt;
  if (!screen) screen = screens.first();
  const QRectF visible = screen ? screen->visible : fallback;
  return visible.normalized().adjusted(kInset, kInset, -kInset, -kInset);
}

double FleetPanelGeometry::maxBodyHeight(const QRectF& usable) { return std::round(usable.height() * kBodyShare); }

bool FleetPanelGeometry::finite(const QRectF& rect) {
  return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) && std::isfinite(rect.height());
}

bool FleetPanelGeometry::isPlaceable(const std::optional<QRectF>& frame) {
  if (!frame || !finite(*frame)) return false;
  const auto side = [](double length) { return length > kSmallestReport && length <= kLargestStoredSide; };
  return side(frame->width()) && side(frame->height());
}

void FleetPanelGeometry::placeFirst(const std::optional<QRectF>& stored, const std::optional<QRectF>& storedScreen,
                                    const FleetScreens& screens, const QRectF& usable) {
  if (!isPlaceable(stored)) {
    spineFrame = QRectF(usable.left(), usable.center().y() - spineSize.height() / 2, spineSize.width(), spineSize.height());
  } else if (screens.containing(*stored)) {
    spineFrame = *stored;
    spineSize = stored->size();
  } else {
    const std::optional<FleetScreens::Screen> first = screens.first();
    const std::optional<QRectF> recorded = storedScreen && finite(*storedScreen) ? storedScreen : std::nullopt;
    spineFrame = MonitorPlacement::remap(*stored, recorded, first ? first->full : usable);
    spineSize = spineFrame.size();
  }
}

void FleetPanelGeometry::reevaluate(const QRectF& usable, MonitorOrientation orientation) {
  spineFrame = MonitorAnchor::clamp(spineFrame, usable);
  const auto [newDirection, newAnchor] = MonitorPlacement::evaluate(spineFrame, usable, orientation);
  direction = newDirection;
  anchor = newAnchor;
}

QRectF FleetPanelGeometry::panelFrame(const QRectF& usable) const {
  const QSizeF size(std::min(usable.width(), totalSize.width()), std::min(usable.height(), totalSize.height()));
  return MonitorAnchor::clamp(MonitorPlacement::dock(size, spineFrame, direction, anchor), usable);
}

void FleetPanelGeometry::dragged(const QRectF& movedPanel) {
  spineFrame = MonitorPlacement::dock(spineSize, movedPanel, direction, anchor);
}

std::optional<QRectF> FleetPanelGeometry::rescue(const std::optional<QRectF>& recordedScreen, const FleetScreens& screens,
                                                 const QRectF& usable) const {
  if (screens.containing(spineFrame)) return std::nullopt;
  const std::optional<FleetScreens::Screen> first = screens.first();
  const QRectF rescued = MonitorPlacement::remap(spineFrame, recordedScreen, first ? first->full : usable);
  if (rescued == spineFrame) return std::nullopt;
  return rescued;
}

bool FleetPanelGeometry::large(const QSizeF& size) {
  return size.width() > kSmallestReport && size.height() > kSmallestReport;
}

bool FleetPanelGeometry::takeTotalSize(const QSizeF& size) {
  if (!large(size) || size == totalSize) return false;
  totalSize = size;
  return true;
}

bool FleetPanelGeometry::takeSpineSize(const QSizeF& size) {
  if (!large(size) || size == spineSize) return false;
  spineFrame = MonitorPlacement::dock(size, spineFrame, direction, anchor);
  spineSize = size;
  return true;
}
