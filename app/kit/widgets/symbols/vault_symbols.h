// The symbols of the vault window, drawn as simple vector shapes: the sync button's four states
// ("icloud.slash", "icloud.and.arrow.up", "arrow.triangle.2.circlepath.icloud",
// "exclamationmark.icloud"), the template kinds ("server.rack",
// "point.3.connected.trianglepath.dotted", "cloud.fill", "dollarsign.circle"), the card model
// controls' kinds ("cloud" for Bedrock, "circle" for any other kind and the pickers' off mark), the locked banner
// ("lock.trianglebadge.exclamationmark.fill"), the rows and sheets ("eye", "eye.slash",
// "doc.on.doc", "lock.doc", "trash", "globe", "plus", "square.and.arrow.down", "exclamationmark.triangle",
// "list.bullet"), the sync sheet's ("icloud", "chevron.left", "arrow.down.circle", "dice",
// "ellipsis.circle"). `Symbols::paint`
// draws them.
#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <functional>
#include <map>

class QPainter;

namespace Symbols {

using VaultSymbolDrawing = std::function<void(QPainter&, const QRectF&, const QColor&)>;
const std::map<QString, VaultSymbolDrawing>& vaultSymbolDrawings();
// A symbol of the table as a tool button's icon, `size` pixels square, drawn for the screen's
// pixel ratio.
QIcon vaultIcon(const QString& name, int size, const QColor& color);

}  // namespace Symbols
