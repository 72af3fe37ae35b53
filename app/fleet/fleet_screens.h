// The screens a docked panel can sit on, in bottom-left coordinates (y upward): each screen's full
// frame and its visible frame (less the task bars and docks), the primary screen first. A value
// taken fresh at each placement; any thread.
#pragma once

#include <QList>
#include <QRectF>
#include <optional>

struct FleetScreens {
  struct Screen {
    QRectF full;
    QRectF visible;
    bool operator==(const Screen&) const = default;
  };
  QList<Screen> screens;  // the primary screen first

  QList<QRectF> fullFrames() const;
  // The screen whose full frame overlaps `frame` by the largest area; none when none overlaps it.
  std::optional<Screen> containing(const QRectF& frame) const;
  std::optional<Screen> first() const;
  bool operator==(const FleetScreens&) const = default;
};
