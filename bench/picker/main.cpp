// bench_picker: paints the send-to picker's view as its panel does, 1920 × 1080 with 3 group
// cards and 20 session cards, one hovered: a full repaint (the cached backdrop and cards drawn
// afresh) and a per-tick repaint (a new hand point and dwell progress: only the rectangles the
// cursor and the ring leave and enter, over the cache).
// Prints the median and worst time of each; the per-tick median should stay under 2 ms and at most
// a fifth of the full one.
#include <QApplication>
#include <QImage>
#include <QRegion>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../common/paint_figures.h"

#include "cockpit/cockpit_picker_layout.h"
#include "cockpit/cockpit_picker_model.h"
#include "cockpit/view/cockpit_picker_view.h"

using benchpaint::Figures;
using benchpaint::measure;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  const QSize screen(1920, 1080);
  CockpitPickerModel model;
  const CockpitPickerLayout::Panel layout = CockpitPickerLayout::panel(3, 20, QSizeF(screen), 24);
  for (int i = 0; i < 23; ++i) {
    CockpitPickerEntry entry;
    entry.isGroup = i < 3;
    entry.number = i + 1;
    entry.title = entry.isGroup ? QStringLiteral("team %1").arg(i) : QStringLiteral("card number %1 with a title").arg(i);
    entry.subtitle = QStringLiteral("~/projects/some/folder-%1").arg(i);
    entry.statusLabel = QStringLiteral("Idle");
    entry.statusColor = Qt::gray;
    entry.missing = entry.isGroup ? 1 : 0;
    model.entries.append(entry);
  }
  model.frames = layout.frames;
  model.groupsHeader = layout.groupsHeader;
  model.sessionsHeader = layout.sessionsHeader;
  model.title = QStringLiteral("Send to…");
  model.topInset = 24;
  model.gestureAvailable = true;
  model.isOpen = true;
  model.hoveredIndex = 8;
  CockpitPickerView view(&model);
  view.resize(screen);
  QImage backing(screen, QImage::Format_ARGB32_Premultiplied);
  backing.fill(Qt::transparent);
  const QRectF hovered = model.frames[8];
  QPointF point = hovered.center();
  auto place = [&](int i) {
    point = hovered.center() + QPointF((i % 40) - 20, (i % 20) - 10);
    model.gesturePoint = point;
    model.dwellProgress = (i % 100) / 100.0;
  };
  const Figures full = measure(frames, [&](int i) {
    place(i);
    view.rebuild();
    view.render(&backing);
  });
  const Figures tick = measure(frames, [&](int i) {
    const QRectF before = CockpitPickerView::cursorRect(point);
    place(i);
    QRegion dirty(before.toAlignedRect());
    dirty += CockpitPickerView::cursorRect(point).toAlignedRect();
    dirty += CockpitPickerView::ringRect(hovered).toAlignedRect();
    view.render(&backing, dirty.boundingRect().topLeft(), dirty);
  });
  std::printf("picker view 1920x1080, 3 groups and 20 cards, one hovered, %d frames each\n", frames);
  std::printf("  full repaint           median %.3f ms  worst %.3f ms\n", full.median, full.worst);
  std::printf("  per-tick (cursor+ring) median %.3f ms  worst %.3f ms\n", tick.median, tick.worst);
  std::printf("  per-tick / full        %.2f (target: at most 0.20, per-tick under 2 ms)\n", tick.median / full.median);
  return 0;
}
