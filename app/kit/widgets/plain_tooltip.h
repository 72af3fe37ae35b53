// Outside text made safe for the places that would read it as markup or lay it out on several
// lines: a one-line form for labels, and a tooltip form that QToolTip shows literally.
#pragma once

#include <QString>

namespace PlainTooltip {

// Line and paragraph breaks become spaces; the invisible direction controls that reorder the text
// around them are dropped.
QString oneLine(const QString& text);
// Rich text that shows `text` as written, its line breaks kept: escaped, in a no-wrap paragraph.
QString of(const QString& text);

}  // namespace PlainTooltip
