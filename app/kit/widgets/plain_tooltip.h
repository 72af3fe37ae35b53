// Outside text made safe for a tooltip, which would read it as markup: a form that QToolTip shows
// literally (the one-line form for labels is OutsideText::oneLine).
#pragma once

#include <QString>

namespace PlainTooltip {

// Rich text that shows `text` as written, its line breaks kept: escaped, in a no-wrap paragraph,
// the direction controls of OutsideText dropped.
QString of(const QString& text);

}  // namespace PlainTooltip
