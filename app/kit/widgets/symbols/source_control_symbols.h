// The symbols of the source-control list, drawn as simple vector shapes: the row actions
// ("arrow.triangle.merge", "doc.text.magnifyingglass", "sparkles", "plus.circle", "minus.circle",
// "arrow.uturn.backward") and the commit-message controls ("gearshape", "square.and.arrow.down"). `Symbols::paint`
// draws them.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <functional>
#include <map>

class QPainter;

namespace Symbols {

using SourceControlSymbolDrawing = std::function<void(QPainter&, const QRectF&, const QColor&)>;
const std::map<QString, SourceControlSymbolDrawing>& sourceControlSymbolDrawings();

}  // namespace Symbols
