// Where the cockpit grid puts its cards: the two-pass plan (the first plan sizes the insets, the
// second plan fills what the insets leave), the place of each card, and the scroll geometry that
// decides whether a drag may scroll toward an edge. Pure functions of sizes.
#pragma once

#include <QRectF>
#include <QSizeF>

#include "cockpit/cockpit_store.h"
#include "cockpit/cockpit_layout_state.h"

namespace CockpitGridGeometry {

inline constexpr double kSpacing = 12;
// Just above 0.006, so that a 500-point card gets an inset of 4, not 3.
inline constexpr double kInsetFactor = 0.006000000000000005;
inline constexpr double kMinColumnWidth = 10;

struct Layout {
  CockpitLayoutState::GridPlan plan;  // the second plan
  double horizontalInset = 2;
  double verticalInset = 2;
  double firstCardWidth = 0;
  bool operator==(const Layout&) const = default;
};

// The larger of 2 and ⌈max(0, length) × k⌉.
double inset(double length);
Layout compute(CockpitLayout layout, CockpitDensity density, QSizeF container);
// The frame of card `index` (row by row); the content is `width` wide.
QRectF cardFrame(const Layout& layout, int index, double width);
// The height of the content holding `count` cards.
double contentHeight(const Layout& layout, int count);

// A scroll view's vertical geometry.
struct ScrollSpan {
  double offset = 0;
  double inicio = 0;
  double fim = 0;
  bool operator==(const ScrollSpan&) const = default;
};
enum class Edge { top, bottom };
// Whether the grid can still scroll toward `edge`.
bool podeRolar(const ScrollSpan& span, Edge edge);
// The next offset of an auto-scroll step toward `edge` from `y`.
double nextAutoScrollOffset(const ScrollSpan& span, Edge edge, double y);
inline constexpr double kAutoScrollStep = 26;
inline constexpr int kAutoScrollIntervalMs = 70;
inline constexpr int kBandHeight = 44;

}  // namespace CockpitGridGeometry
