// The symbols of the note editor and its sheets, drawn as vector shapes: "text.alignleft",
// "person.2", "lock", "bold", "italic", "chevron.left.forwardslash.chevron.right",
// "textformat.size.larger", "list.bullet" and "list.number". `Symbols::paint` draws them.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <functional>
#include <map>

class QPainter;

namespace Symbols {

using TextSymbolDrawing = std::function<void(QPainter&, const QRectF&, const QColor&)>;
const std::map<QString, TextSymbolDrawing>& textSymbolDrawings();

}  // namespace Symbols
