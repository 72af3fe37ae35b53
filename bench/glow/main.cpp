// bench_glow: paints the wake glow's frames at 1920×1080 the way its panel does on the main
// thread (the edge band into an ARGB backing image), for the blended look under a compositor and
// the opaque stroke without one, over the breathing and the spinning modes. Prints the mean,
// median and worst time per frame.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "voice/view/wake_glow_model.h"
#include "voice/view/wake_glow_painter.h"

namespace {

struct Figures {
  double mean = 0, median = 0, worst = 0;
};

Figures run(bool composited, bool spinning, int frames) {
  const QSize size(1920, 1080);
  QImage backing(size, QImage::Format_ARGB32_Premultiplied);
  WakeGlowModel model;
  model.setStartTime(std::chrono::seconds(0));
  if (spinning) model.setConfirmTime(std::chrono::seconds(0));
  WakeGlowPainter painter;
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) {
    // Past the fade-in; a spin lasts 1.3 s, so its frames stay inside it.
    const auto now = std::chrono::milliseconds(600) + std::chrono::microseconds(i * (spinning ? 2000 : 33333));
    const auto begin = std::chrono::steady_clock::now();
    {
      QPainter onto(&backing);
      // What the backing store does for the repainted band before the widget paints.
      onto.setCompositionMode(QPainter::CompositionMode_Source);
      for (const QRect& part : WakeGlowPainter::band(size)) onto.fillRect(part, Qt::transparent);
      onto.setCompositionMode(QPainter::CompositionMode_SourceOver);
      painter.paint(onto, size, painter.frameAt(model, now), composited);
    }
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  std::sort(times.begin(), times.end());
  Figures figures;
  for (double t : times) figures.mean += t / times.size();
  figures.median = times[times.size() / 2];
  figures.worst = times.back();
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  std::printf("wake glow paint per frame at 1920x1080, %d frames each (target: under 8 ms)\n", frames);
  for (const auto& [composited, spinning, name] :
       {std::tuple{true, false, "blended, breathing"}, {true, true, "blended, spinning"},
        {false, false, "opaque, breathing"}, {false, true, "opaque, spinning"}}) {
    const Figures f = run(composited, spinning, frames);
    std::printf("  %-20s mean %6.2f ms  median %6.2f ms  worst %6.2f ms\n", name, f.mean, f.median, f.worst);
  }
  return 0;
}
