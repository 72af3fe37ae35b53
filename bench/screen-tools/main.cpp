// The screen tools' own costs:
//   glass:  one magnifier frame of the bulge (the 228-point circle, 456 x 456 points at scale 2)
//           against one of the lens, each sampled around a moving centre of a 2560 x 1600 still;
//   ocr:    text recognition of a rendered screen of text, the first call (loading the language
//           data) against the calls after it;
//   prune:  one pass over a shots folder of 5,000 files.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "screen/capture_service.h"
#include "screen/loupe_glass.h"
#include "screen/text_recognizer_engine.h"

namespace {

using BenchClock = std::chrono::steady_clock;

double millisecondsSince(BenchClock::time_point start) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

QImage still() {
  QImage image(2560, 1600, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
  }
  return image;
}

QImage textScreen() {
  QImage image(1280, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(22);
  painter.setFont(font);
  painter.setPen(Qt::black);
  for (int i = 0; i < 8; ++i)
    painter.drawText(30, 40 + 44 * i, QStringLiteral("Linha %1: a ação pública do servidor terminou com código %2").arg(i).arg(i * 7));
  return image;
}

void glass() {
  const QImage screen = still();
  LoupeGlass glass;
  glass.bulge(screen, 2.0, QPointF(600, 400));  // the table, once per scale
  std::vector<double> bulge, lens;
  for (int i = 0; i < 60; ++i) {
    const QPointF centre(300 + 11 * i, 250 + 5 * i);
    auto start = BenchClock::now();
    const QImage b = glass.bulge(screen, 2.0, centre);
    bulge.push_back(millisecondsSince(start));
    start = BenchClock::now();
    const QImage l = glass.lens(screen, 2.0, centre);
    lens.push_back(millisecondsSince(start));
    if (b.isNull() || l.isNull()) std::printf("no image\n");
  }
  std::printf("glass: bulge frame median %.2f ms (budget 10 ms), lens frame median %.2f ms\n", median(bulge),
              median(lens));
}

void ocr() {
  const QImage screen = textScreen();
  TextRecognitionEngine engine;
  auto start = BenchClock::now();
  const QString first = engine.recognize(screen);
  const double cold = millisecondsSince(start);
  std::vector<double> warm;
  for (int i = 0; i < 5; ++i) {
    start = BenchClock::now();
    engine.recognize(screen);
    warm.push_back(millisecondsSince(start));
  }
  std::printf("ocr: cold %.0f ms, warm median %.0f ms (ratio %.2f, at most 0.33), %lld lines read\n", cold,
              median(warm), median(warm) / cold, static_cast<long long>(first.count(u'\n') + (first.isEmpty() ? 0 : 1)));
}

void prune() {
  const QString folder = QDir::homePath() + QStringLiteral("/shots-bench");
  QDir().mkpath(folder);
  const QDateTime now = QDateTime::currentDateTime();
  for (int i = 0; i < 5000; ++i) {
    QFile file(folder + QStringLiteral("/shot-%1.png").arg(i, 5, 10, QLatin1Char('0')));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(2048, 'x'));
    file.flush();
    file.setFileTime(now.addSecs(-i * 10), QFileDevice::FileModificationTime);  // the oldest past a day
  }
  const auto start = BenchClock::now();
  CaptureService::pruneShots(folder, std::nullopt, now);
  const double ms = millisecondsSince(start);
  std::printf("prune: 5000 shots in %.1f ms (budget 50 ms), %lld left\n", ms,
              static_cast<long long>(QDir(folder).entryList(QDir::Files).size()));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  glass();
  ocr();
  prune();
  return 0;
}
