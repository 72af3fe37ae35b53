// The symbols of the cockpit window, drawn as simple vector shapes: the tabs ("steeringwheel",
// "clock.arrow.circlepath", "chart.bar.doc.horizontal"), the global controls ("megaphone",
// "bell", "bell.fill", "key.fill", "qrcode"), the header and start buttons ("sidebar.left",
// "plus", "play.circle", "figure.child.circle.fill", "square.stack.3d.up", "terminal", "sparkle", "rectangle",
// "rectangle.split.2x1", "square.grid.2x2", "square.grid.3x3"), the banners ("tray",
// "arrow.triangle.branch", "folder", "chevron.up", "chevron.down"), the broadcast sheet's search
// ("magnifyingglass") and the card's state
// ("hand.raised.slash", "moon.zzz"). `Symbols::paint` draws them.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <functional>
#include <map>

class QPainter;

namespace Symbols {

using CockpitSymbolDrawing = std::function<void(QPainter&, const QRectF&, const QColor&)>;
const std::map<QString, CockpitSymbolDrawing>& cockpitSymbolDrawings();

}  // namespace Symbols
