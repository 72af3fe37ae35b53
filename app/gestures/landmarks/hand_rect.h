// A rotated rectangle on a frame: its centre and size normalised to the frame (y down, as the
// frame's pixels are), and its rotation in radians. The hand crops are squares in pixels.
#pragma once

#include <QPointF>
#include <QSize>

struct HandRect {
  QPointF centre;
  double width = 0;
  double height = 0;
  double rotation = 0;

  // A point of the rectangle given in its own normalised space (0 to 1 across, y down) as a
  // normalised point of the frame.
  QPointF toFrame(QPointF inside) const;
  // The frame point (normalised) in the rectangle's normalised space: the inverse of toFrame.
  QPointF fromFrame(QPointF frame) const;
};
