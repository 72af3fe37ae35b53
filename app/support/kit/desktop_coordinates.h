// The one translation between the design's global screen coordinates (origin at the bottom left of
// the primary screen, y growing upward) and Qt's (origin at the top left, y growing downward).
// Stored positions keep the design's form; placement math runs in Qt's.
#pragma once

#include <QPointF>
#include <QString>

class QScreen;

namespace DesktopCoordinates {

// The Qt y of the primary screen's bottom edge: the design's y = 0. 0 without screens.
qreal primaryBottom();
QPointF toQt(const QPointF& designPoint);
QPointF toDesign(const QPointF& qtPoint);
// The stored text of a design point, "x,y": each number in its shortest round-trip decimal form,
// with ".0" added when it has neither a fraction nor an exponent (812.5,64.0).
QString anchorText(const QPointF& designPoint);

}  // namespace DesktopCoordinates
