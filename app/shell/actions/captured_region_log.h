// Tells the debug log what a capture for the session float saw ("float_region_captured"): the
// region ("x,y,w,h" in screen points), the image's size in pixels, and the colours ("rrggbb") at
// the centres of a grid of `kColumns` × `kRows` cells laid over the image, row by row, so that a
// desktop test can check which windows were in the picture. A few dozen pixels, no text: the
// line says nothing of what the region showed beyond its colours at those points.
//
// Main thread only (the debug log's rule); stateless.
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

namespace CapturedRegionLog {

inline constexpr int kColumns = 16;
inline constexpr int kRows = 4;

// The grid's colours, comma separated, row by row; empty for a null image.
QString samples(const QImage& image);
void log(const QRectF& region, const QImage& image);

}  // namespace CapturedRegionLog
