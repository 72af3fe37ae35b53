// Drawing shared by the fleet monitor's pieces: the state mark at the head of a row, the band of
// working, waiting and idle time, the group colour bar, the hover and selection background of a
// row, and outside text on one elided line. Stateless; main thread (painting).
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>

#include "fleet/fleet_state.h"

class QPainter;

namespace FleetPaint {

void stateMark(QPainter& painter, const QRectF& square, FleetState state);
// One rowFill capsule when nothing was counted; else the three amounts side by side.
void bandBar(QPainter& painter, const QRectF& rect, double working, double awaiting, double idle);
// The 2-point bar on the row's leading edge, 4 points short of its top and bottom.
void groupBar(QPainter& painter, const QRectF& row, const std::optional<QColor>& color);
void rowBackground(QPainter& painter, const QRectF& row, bool hover, bool selected);
// `text` on one line, cut with an ellipsis to fit `rect`, left to right whatever its script;
// returns the width drawn.
qreal oneLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
qreal textWidth(const QString& text, const QFont& font);

}  // namespace FleetPaint
