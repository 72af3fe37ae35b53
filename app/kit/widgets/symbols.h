// The few interface symbols the overlays draw, painted as vector shapes so that they take any
// colour and size: "info.circle.fill", "checkmark.circle.fill", "exclamationmark.triangle.fill",
// "exclamationmark.octagon.fill", "arrow.up.forward.app", "video.fill", "location.fill",
// "speaker.slash.fill", "xmark", "keyboard", "hand.raised.slash.fill", "checkmark.square.fill",
// "square", "checkmark", "waveform", "text.cursor", "lock.open", "lock.fill",
// "sun.max.fill", "sun.min", "ellipsis", "chevron.right", "chevron.down", "line.3.horizontal",
// "line.3.horizontal.decrease.circle" and its ".fill", the text-editing
// symbols of text_symbols.h, the cockpit symbols of cockpit_symbols.h, the session card's of card_symbols.h and the radial menu's of
// radial_symbols.h, the vault window's of vault_symbols.h and the Report tab's of report_symbols.h. An unknown name draws nothing.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace Symbols {

bool known(const QString& name);
// Draws the symbol centred in the square that fits `rect`.
void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color);
// The "waveform" symbol with one of its seven bars lit and the others faint (the listening
// animation steps `litBar` through 0 to 6).
void paintWaveform(QPainter& painter, const QRectF& rect, const QColor& color, int litBar);

}  // namespace Symbols
