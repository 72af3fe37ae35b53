// The one translation between the design's global screen coordinates (origin at the bottom left of
// the primary screen, y growing upward) and Qt's (origin at the top left, y growing downward).
// Stored positions keep the design's form; placement math runs in Qt's.
#pragma once

#include <QPointF>

class QScreen;

namespace DesktopCoordinates {

// The Qt y of the primary screen's bottom edge: the design's y = 0. 0 without screens.
qreal primaryBottom();
QPointF toQt(const QPointF& designPoint);
QPointF toDesign(const QPointF& qtPoint);

}  // namespace DesktopCoordinates
