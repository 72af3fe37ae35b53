// The symbols only the settings window draws, as simple vector shapes: the permission rows'
// "camera.fill", "mic.fill", "rectangle.dashed.badge.record" and "bell.badge", the ready mark
// "checkmark.seal.fill" and the help buttons' "bubble.left.and.text.bubble.right" and
// "lifepreserver". Any other name is drawn by the shared symbols (kit/widgets/symbols.h).
#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

namespace SettingsSymbols {

bool known(const QString& name);
// Draws the symbol centred in the square that fits `rect`.
void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color);
// The symbol as a button's icon, `size` pixels square.
QIcon icon(const QString& name, int size, const QColor& color);

}  // namespace SettingsSymbols
