// bench_radial: paints the radial menu view as its panel does on the main thread, 470 × 630 with
// the usage footer, eight wedges and one hovered: a full repaint (the cached layers drawn afresh)
// and a per-tick repaint (a new gesture point and dwell progress: the rings, mascot and hub text
// over the cache).
// Prints the median and worst time of each; the per-tick median should stay under 1 ms and at most
// a fifth of the full one.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../common/paint_figures.h"

#include "interaction/view/radial_menu_model.h"
#include "interaction/view/radial_menu_view.h"
#include "usage/usage_store.h"

using benchpaint::Figures;
using benchpaint::measure;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;
  QSettings().setValue(UsageStore::kClaudeEnabledKey, true);
  UsageStore usage(UsageStore::Seams::inert());
  RadialMenuModel model;
  RadialMenuItems items;
  for (const char* title : {"Model", "Effort", "Mode", "Usage", "Show", "Mouse", "Speak", "Close"})
    items.push_back(RadialMenuItem::run(QString::fromLatin1(title), QStringLiteral("cpu"), [] {}));
  model.setItems(items);
  model.setOpen(true);
  model.setHoveredIndex(2);
  RadialMenuView view(model, usage);
  // The mascot's sheet decodes on a worker: its frames are part of what a repaint draws.
  QElapsedTimer waited;
  waited.start();
  while (!view.mascot().isLoaded() && waited.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  if (!view.mascot().isLoaded()) std::printf("the mascot's sheet did not load: repaints leave it out\n");
  view.settleAnimations();
  QImage backing(view.size(), QImage::Format_ARGB32_Premultiplied);
  // As the backing store does: the repainted area (all of it, or what the rings touch) is cleared
  // and clipped before the view paints.
  auto frame = [&](bool rebuild, int i) {
    model.setGesturePoint(QPointF(235 + (i % 100), 235 - (i % 50)));
    model.setDwellProgress((i % 100) / 100.0);
    view.settleAnimations();
    const QRect area = rebuild ? backing.rect() : view.ringsDirtyRect();
    QPainter onto(&backing);
    onto.setClipRect(area);
    onto.setCompositionMode(QPainter::CompositionMode_Source);
    onto.fillRect(area, Qt::transparent);
    onto.setCompositionMode(QPainter::CompositionMode_SourceOver);
    view.paintFrame(onto, rebuild);
  };
  const Figures full = measure(frames, [&](int i) { frame(true, i); });
  const Figures tick = measure(frames, [&](int i) { frame(false, i); });
  std::printf("radial view 470x630, 8 wedges, one hovered, %d frames each\n", frames);
  std::printf("  full repaint      median %.3f ms  worst %.3f ms\n", full.median, full.worst);
  std::printf("  per-tick (rings)  median %.3f ms  worst %.3f ms\n", tick.median, tick.worst);
  std::printf("  per-tick / full   %.2f (target: at most 0.20, per-tick under 1 ms)\n", tick.median / full.median);
  QSettings().clear();
  return 0;
}
