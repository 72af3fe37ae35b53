// Where the fleet monitor's spine and panel sit, as plain rectangles in bottom-left coordinates
// (y upward): the first placement from the stored frame, the re-evaluation of the open direction
// and cross anchor, the panel's frame for the size the view asks for, the spine found again inside
// a panel the user moved, the rescue of a spine whose screen went away, and the size reports.
// Windows and preferences stay with the controller; this holds only numbers. Main thread (not
// shared); no Qt windows.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <optional>

#include "kit/placement/cross_anchor.h"
#include "fleet/fleet_screens.h"
#include "kit/placement/monitor_orientation.h"
#include "kit/placement/open_direction.h"

class FleetPanelGeometry {
 public:
  static constexpr double kInset = 12;
  static constexpr double kBodyShare = 0.6;
  static constexpr double kSmallestReport = 4;
  static constexpr double kLargestStoredSide = 4000;
  static QSizeF defaultSpine() { return {34, 106}; }

  // The usable area of the screen under `panelFrame` (none or on no screen: the first screen):
  // its visible frame inset by 12 on every side; `fallback` without any screen.
  static QRectF usableArea(const FleetScreens& screens, const std::optional<QRectF>& panelFrame,
                           const QRectF& fallback = {});
  // 60 % of the usable height, rounded half away from zero.
  static double maxBodyHeight(const QRectF& usable);
  // A stored frame that can be placed: finite numbers and sides between 4 and 4000 points.
  static bool isPlaceable(const std::optional<QRectF>& frame);

  // The first placement of the spine: against the left edge of the first screen's usable area
  // `usable`, centred vertically, when nothing placeable is stored; the stored frame as it is when
  // it overlaps a screen; else remapped from `storedScreen` onto the first screen. The caller then
  // re-evaluates it in the usable area of the screen it landed on.
  void placeFirst(const std::optional<QRectF>& stored, const std::optional<QRectF>& storedScreen,
                  const FleetScreens& screens, const QRectF& usable);
  // The spine clamped into `usable`, then the direction and anchor chosen for where it sits.
  void reevaluate(const QRectF& usable, MonitorOrientation orientation);
  // The panel's frame: the wanted size cut to `usable`, docked at the spine, kept inside `usable`.
  QRectF panelFrame(const QRectF& usable) const;
  // The user moved the panel to `movedPanel`: the spine is where it sits inside it (not clamped).
  void dragged(const QRectF& movedPanel);
  // After a screen change: the spine brought onto the first screen when it overlaps none; none
  // when it still overlaps a screen or the rescue leaves it where it is.
  std::optional<QRectF> rescue(const std::optional<QRectF>& recordedScreen, const FleetScreens& screens,
                               const QRectF& usable) const;
  // Size reports of the view; false (nothing taken) for 4 points or less, or an unchanged size. A
  // new spine size keeps the corner the spine is docked by.
  bool takeTotalSize(const QSizeF& size);
  bool takeSpineSize(const QSizeF& size);

  QRectF spineFrame;
  QSizeF spineSize = defaultSpine();
  QSizeF totalSize = defaultSpine();
  OpenDirection direction = OpenDirection::right;
  CrossAnchor anchor = CrossAnchor::top;

 private:
  static bool large(const QSizeF& size);
  static bool finite(const QRectF& rect);
};
