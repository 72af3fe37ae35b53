// Whether a wrapped plain-text label reads whole where it stands: the rectangle its lines take, laid
// out as the label draws them, lies inside the label, and the label inside what its window shows.
// A label inside a scroll area reads whole when that area's visible bar reaches all of it.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>

namespace shownText {

// Empty when every line of `label` can be read; else what is cut, for the failure message.
inline QString cutOf(const QLabel& label) {
  const QRect inside = label.contentsRect();
  const QRect lines =
      QFontMetrics(label.font()).boundingRect(inside, int(label.alignment()) | Qt::TextWordWrap, label.text());
  if (!inside.contains(lines))
    return QStringLiteral("its lines take %1,%2 %3x%4 of the label's %5x%6")
        .arg(lines.x()).arg(lines.y()).arg(lines.width()).arg(lines.height()).arg(inside.width()).arg(inside.height());
  const QWidget* window = label.window();
  for (const QWidget* up = label.parentWidget(); up && up != window; up = up->parentWidget()) {
    const auto* area = qobject_cast<const QScrollArea*>(up);
    if (!area || area->widget() == nullptr || !area->widget()->isAncestorOf(&label)) continue;
    const QScrollBar* bar = area->verticalScrollBar();
    const int content = area->widget()->height();
    const int shown = area->viewport()->height();
    if (content > shown && (!bar->isVisible() || bar->maximum() < content - shown))
      return QStringLiteral("a scroll area shows %1 of its %2 pixels with no bar to reach the rest").arg(shown).arg(content);
    const QRect viewport(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
    if (!window->rect().contains(viewport)) return QStringLiteral("its scroll area passes the window's edge");
    return {};
  }
  const QRect placed(label.mapTo(window, QPoint(0, 0)), label.size());
  if (!window->rect().contains(placed))
    return QStringLiteral("the label at %1,%2 %3x%4 passes the window's %5x%6")
        .arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())
        .arg(window->width()).arg(window->height());
  return {};
}

}  // namespace shownText
