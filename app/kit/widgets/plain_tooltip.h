// Outside text made safe for a tooltip. QToolTip guesses whether a text is rich, and a rich tooltip
// loads the files its <img> tags name, on the main thread: text from outside the app (a path, a
// name, a command, a model id) reaches setToolTip or QToolTip::showText only through `of`.
// scripts/check-tooltips.py fails the build on a tooltip that may carry outside text without it.
// (The one-line form for labels is OutsideText::oneLine.)
#pragma once

#include <QString>

namespace PlainTooltip {

// A tooltip that shows `text` as written, its line breaks kept and the direction controls of
// OutsideText dropped: the text itself where Qt reads it as plain text anyway, else escaped in a
// no-wrap paragraph; empty for an empty text, so that no empty tooltip shows.
QString of(const QString& text);

}  // namespace PlainTooltip
