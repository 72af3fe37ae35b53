// Moves widgets' fixed colours from one appearance to the other. Views that paint resolve the
// palette colours at every paint, but many widgets were handed a resolved colour once (a QPalette
// role, a style sheet's colour): those keep the old appearance's colour beside the new one, dark
// text on a dark header. `recolor` finds every such colour that is one of the palette's colours
// (at any opacity) in the old appearance and puts in its counterpart of the new one, then repaints.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "kit/theme.h"

class QPalette;
class QWidget;

namespace ThemeRecolor {

// The counterpart in `to` of a palette colour of `from`, its opacity kept; none for other colours.
std::optional<QColor> counterpart(const QColor& color, ColorScheme from, ColorScheme to);
// The style sheet with its palette colours (#rrggbb, #aarrggbb) moved over.
QString recolorStyleSheet(const QString& sheet, ColorScheme from, ColorScheme to);
// The widget and every widget inside it.
void recolor(QWidget* root, ColorScheme from, ColorScheme to);
// The palette of the widgets that were handed no colour (plain labels, buttons, fields, menus,
// tooltips): the platform's own in the light appearance (`light`), the dark one built from the
// palette's colours.
QPalette applicationPalette(ColorScheme scheme, const QPalette& light);
// `base` with its window, text, field, button, tooltip and highlight colours taken from the
// palette's colours of `scheme`: the app's look for windows the app did not paint itself.
QPalette themedPalette(ColorScheme scheme, const QPalette& base);

}  // namespace ThemeRecolor
