#include "cockpit/view/cockpit_grid_geometry.h"
#include "cockpit/cockpit_layout_state.h"

#include <algorithm>
#include <cmath>

namespace CockpitGridGeometry {

double inset(double length) { return std::max(2.0, std::ceil(std::max(0.0, length) * kInsetFactor)); }

Layout compute(CockpitLayout layout, CockpitDensity density, QSizeF container) {
  const CockpitLayoutState::GridPlan first = CockpitLayoutState::plan(layout, density, container, kSpacing);
  const int firstColumns = std::max(1, first.columns);
  Layout result;
  result.firstCardWidth = (container.width() - (firstColumns - 1) * kSpacing) / firstColumns;
  result.horizontalInset = inset(result.firstCardWidth);
  result.verticalInset = inset(first.cardHeight);
  const QSizeF inner(container.width() - 2 * result.horizontalInset, container.height() - 2 * result.verticalInset);
  result.plan = CockpitLayoutState::plan(layout, density, inner, kSpacing);
  return result;
}

QRectF cardFrame(const Layout& layout, int index, double width) {
  const int columns = std::max(1, layout.plan.columns);
  const int row = index / columns;
  const int column = index % columns;
  const double inner = width - 2 * layout.horizontalInset;
  const double columnWidth = std::max(kMinColumnWidth, (inner - (columns - 1) * kSpacing) / columns);
  const double cardWidth = std::min(columnWidth, std::max(0.0, layout.plan.cardWidth));
  // Each card is centred in its flexible column.
  const double left = layout.horizontalInset + column * (columnWidth + kSpacing) + (columnWidth - cardWidth) / 2;
  const double top = layout.verticalInset + row * (layout.plan.cardHeight + kSpacing);
  return {left, top, cardWidth, layout.plan.cardHeight};
}

double contentHeight(const Layout& layout, int count) {
  const int columns = std::max(1, layout.plan.columns);
  const int rows = (count + columns - 1) / columns;
  if (rows == 0) return 2 * layout.verticalInset;
  return 2 * layout.verticalInset + rows * layout.plan.cardHeight + (rows - 1) * kSpacing;
}

bool podeRolar(const ScrollSpan& span, Edge edge) {
  return edge == Edge::top ? span.offset > span.inicio + 1 : span.offset < span.fim - 1;
}

double nextAutoScrollOffset(const ScrollSpan& span, Edge edge, double y) {
  const double step = edge == Edge::bottom ? kAutoScrollStep : -kAutoScrollStep;
  return std::min(span.fim, std::max(span.inicio, y + step));
}

}  // namespace CockpitGridGeometry
