// The one translation between the bottom-left global screen coordinates (origin at the bottom left of
// the primary screen, y growing upward) and Qt's (origin at the top left, y growing downward).
// Stored positions keep the bottom-left form; placement math runs in Qt's.
#pragma once

#include <QPointF>
#include <QRectF>

class QScreen;

namespace DesktopCoordinates {

// The Qt y of the primary screen's bottom edge: the bottom-left y = 0. 0 without screens.
qreal primaryBottom();
QPointF toQt(const QPointF& bottomLeftPoint);
QPointF toBottomLeft(const QPointF& qtPoint);
// The same rectangle in the other system: its lower-left corner becomes the top-left one and back.
QRectF toQt(const QRectF& bottomLeftRect);
QRectF toBottomLeft(const QRectF& qtRect);

}  // namespace DesktopCoordinates
