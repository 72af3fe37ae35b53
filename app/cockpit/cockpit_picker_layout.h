// Where the send-to picker's cards go: the grid of session cards that fills the room best, the
// placing of a grid in a rectangle (each row centred on its own, the rows centred together), and
// the whole panel with its band of group cards above the session cards. Pure functions over
// panel points (origin at the screen's top-left, y down).
#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace CockpitPickerLayout {

inline constexpr double spacing = 16;
inline constexpr double aspect = 0.72;  // card height to width
inline constexpr double minWidth = 190, maxWidth = 460, minHeight = 120, maxHeight = 290;
inline constexpr double groupWidth = 260, groupHeight = 92;

struct Plan {
  int columns = 0;
  int rows = 0;
  double cardWidth = 0;
  double cardHeight = 0;
  bool operator==(const Plan&) const = default;
};

Plan plan(int count, QSizeF available, double spacing);
QList<QRectF> frames(int count, const Plan& plan, const QRectF& in, double spacing);

struct Panel {
  QList<QRectF> frames;  // the group frames, then the session frames
  std::optional<QRectF> groupsHeader;
  std::optional<QRectF> sessionsHeader;
  QRectF content;
};
// `groups` group entries followed by `sessions` card entries on a screen of `screen` size whose
// strip above the visible area is `topInset` high.
Panel panel(int groups, int sessions, QSizeF screen, double topInset);

}  // namespace CockpitPickerLayout
