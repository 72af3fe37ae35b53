// The decoration a host paints over a terminal (rounded corners, border, veil): it looks as the
// rounded shape filled by the path functions does, and it is blended on the painting thread,
// never handed to the raster engine's worker threads (a frame would wait for them).
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <string>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/terminal/view/terminal_view.h"

namespace {

// The view's cells, before the decoration: a pattern, so that a veil or a corner shows wherever
// it lands.
QImage cells(const QSize& size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  for (int y = 0; y < size.height(); y += 16)
    for (int x = 0; x < size.width(); x += 16)
      painter.fillRect(x, y, 16, 16, ((x + y) / 16) % 2 ? QColor(230, 230, 220) : QColor(20, 40, 90));
  return image;
}

// The decoration as the rounded shape and its complement fill it, whole.
void paintReference(QPainter& painter, const QRectF& rect, const TerminalView::Decoration& decoration) {
  const qreal radius = decoration.cornerRadius;
  QPainterPath shape;
  shape.addRoundedRect(rect, radius, radius);
  painter.setRenderHint(QPainter::Antialiasing);
  if (decoration.veil.isValid()) painter.fillPath(shape, decoration.veil);
  if (radius > 0 && decoration.outside.isValid()) {
    QPainterPath outside;
    outside.addRect(rect);
    painter.fillPath(outside.subtracted(shape), decoration.outside);
  }
}

// The largest difference of a colour channel between the two images, over the pixels within the
// corner squares of side `corner` or over those outside them.
int largestChannelDifference(const QImage& a, const QImage& b, int corner, bool inCorners, QPoint* where) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const bool nearX = x < corner || x >= a.width() - corner;
      const bool nearY = y < corner || y >= a.height() - corner;
      if ((nearX && nearY) != inCorners) continue;
      const QColor p = a.pixelColor(x, y);
      const QColor q = b.pixelColor(x, y);
      const int difference = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                       std::abs(p.blue() - q.blue())});
      if (difference > largest) {
        largest = difference;
        *where = {x, y};
      }
    }
  return largest;
}

// Context switches of each of the raster engine's worker threads ("Thread (pooled)"), by thread id.
QMap<QString, long> pooledThreadSwitches() {
  QMap<QString, long> switches;
  const QString tasks = QStringLiteral("/proc/self/task/");
  for (const QString& id : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks + id + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("Thread (pooled)")) continue;
    QFile status(tasks + id + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly)) continue;
    long count = 0;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
        count += line.mid(line.indexOf(':') + 1).trimmed().toLong();
    switches.insert(id, count);
  }
  return switches;
}

struct Case {
  const char* name;
  TerminalView::Decoration decoration;
};

std::vector<Case> cases() {
  const QColor outside(40, 44, 52);
  const QColor veil = QColor::fromRgbF(0, 0, 0, 0.35f);
  return {
      {"corners", {8, outside, {}, 0, {}}},
      {"corners and veil", {8, outside, {}, 0, veil}},
      {"veil without corners", {8, {}, {}, 0, veil}},
      {"veil of a square view", {0, {}, {}, 0, veil}},
      {"corners of an uneven radius and veil", {7.5, outside, {}, 0, veil}},
  };
}

}  // namespace

TEST(TerminalDecoration, LooksAsTheRoundedShapeFilledWhole) {
  for (const QSize size : {QSize(640, 350), QSize(37, 21)}) {
    const QRectF rect(QPointF(0, 0), size);
    for (const Case& c : cases()) {
      QImage painted = cells(size);
      {
        QPainter painter(&painted);
        TerminalView::paintDecoration(painter, rect, c.decoration);
      }
      QImage reference = cells(size);
      {
        QPainter painter(&reference);
        paintReference(painter, rect, c.decoration);
      }
      QPoint where;
      const int corner = int(std::ceil(c.decoration.cornerRadius)) + 1;
      const std::string what = std::string(c.name) + " at " + std::to_string(size.width()) + "x" +
                               std::to_string(size.height()) + ", pixel ";
      EXPECT_LE(largestChannelDifference(painted, reference, corner, false, &where), 1)
          << what << where.x() << "," << where.y();
      // On the arcs, antialiased in other pieces than the reference's, coverage rounds apart a little.
      EXPECT_LE(largestChannelDifference(painted, reference, corner, true, &where), 8)
          << what << where.x() << "," << where.y() << " (a corner)";
    }
  }
}

TEST(TerminalDecoration, IsBlendedOnThePaintingThreadAlone) {
  // A view as large as a screen: the size at which the engine would split a fill over its threads.
  const QSize size(1920, 1040);
  QImage image = cells(size);
  const QMap<QString, long> before = pooledThreadSwitches();
  {
    QPainter painter(&image);
    for (const Case& c : cases()) TerminalView::paintDecoration(painter, QRectF(QPointF(0, 0), size), c.decoration);
  }
  const QMap<QString, long> after = pooledThreadSwitches();
  for (auto it = after.cbegin(); it != after.cend(); ++it) {
    EXPECT_TRUE(before.contains(it.key())) << "a worker thread was started for the decoration";
    EXPECT_EQ(it.value(), before.value(it.key(), it.value())) << "worker thread " << it.key().toStdString() << " ran";
  }
}
