#include "cockpit/cockpit_picker_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace CockpitPickerLayout {

Plan plan(int count, QSizeF available, double gap) {
  const int n = std::max(count, 1);
  const double width = std::max(available.width(), 1.0);
  const double height = std::max(available.height(), 1.0);
  Plan best{n, 1, minWidth, minHeight};
  double bestArea = -1;
  double bestError = std::numeric_limits<double>::max();
  for (int columns = 1; columns <= n; ++columns) {
    const int rows = (n + columns - 1) / columns;
    const double cellWidth = (width - (columns - 1) * gap) / columns;
    const double cellHeight = (height - (rows - 1) * gap) / rows;
    if (cellWidth <= 0 || cellHeight <= 0) continue;
    double cardWidth = std::min(cellHeight / aspect, cellWidth);
    double cardHeight = cardWidth * aspect;
    // Each side is clamped on its own, so the ratio may break at the bounds.
    cardWidth = std::clamp(cardWidth, minWidth, maxWidth);
    cardHeight = std::clamp(cardHeight, minHeight, maxHeight);
    const double area = cardWidth * cardHeight;
    const double error =
        std::abs(((rows - 1) * gap + rows * cardHeight) / ((columns - 1) * gap + columns * cardWidth) - height / width);
    const bool larger = area > bestArea + 0.5;
    const bool sameButCloser = std::abs(area - bestArea) <= 0.5 && error < bestError;
    if (larger || sameButCloser) {
      best = {columns, rows, cardWidth, cardHeight};
      bestError = error;
      bestArea = std::max(bestArea, area);
    }
  }
  return best;
}

QList<QRectF> frames(int count, const Plan& plan, const QRectF& in, double gap) {
  QList<QRectF> result;
  if (count <= 0 || plan.columns <= 0) return result;
  result.reserve(count);
  const double blockHeight = (plan.rows - 1) * gap + plan.rows * plan.cardHeight;
  for (int index = 0; index < count; ++index) {
    const int column = index % plan.columns;
    const int row = index / plan.columns;
    const int inRow = std::min(plan.columns, count - row * plan.columns);
    const double rowWidth = (inRow - 1) * gap + inRow * plan.cardWidth;
    const double x = in.left() + (in.width() - rowWidth) * 0.5 + column * (gap + plan.cardWidth);
    const double y = in.top() + (in.height() - blockHeight) * 0.5 + row * (gap + plan.cardHeight);
    result.append(QRectF(x, y, plan.cardWidth, plan.cardHeight));
  }
  return result;
}

Panel panel(int groups, int sessions, QSizeF screen, double topInset) {
  Panel result;
  const double inset = std::max(topInset, 0.0);
  result.content = QRectF(48, inset + 48 + 88, std::max(screen.width() - 96, 1.0),
                          std::max(screen.height() - (inset + 136) - 48, 1.0));
  const QRectF& content = result.content;
  if (groups <= 0) {
    const Plan sessionPlan = plan(sessions, content.size(), spacing);
    result.frames = frames(sessions, sessionPlan, content, spacing);
    return result;
  }
  const int groupColumns = std::max(1, std::min(static_cast<int>((content.width() + spacing) / 276), groups));
  const int groupRows = (groups + groupColumns - 1) / groupColumns;
  result.groupsHeader = QRectF(content.left(), content.top(), content.width(), 24);
  const QRectF groupBlock(content.left(), result.groupsHeader->bottom(), content.width(),
                          groupRows * groupHeight + (groupRows - 1) * spacing);
  result.frames = frames(groups, Plan{groupColumns, groupRows, groupWidth, groupHeight}, groupBlock, spacing);
  result.sessionsHeader = QRectF(content.left(), groupBlock.bottom() + 32, content.width(), 24);
  const QRectF sessionArea(content.left(), result.sessionsHeader->bottom(), content.width(),
                           std::max(content.bottom() - result.sessionsHeader->bottom(), 120.0));
  const Plan sessionPlan = plan(sessions, sessionArea.size(), spacing);
  result.frames += frames(sessions, sessionPlan, sessionArea, spacing);
  return result;
}

}  // namespace CockpitPickerLayout
