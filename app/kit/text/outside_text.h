// Text from outside the app (a file name, branch, path, session, team or project name) as one
// line to draw, so that it can pose as nothing else: the bidirectional embeddings, overrides,
// isolates and marks (LRE RLE PDF LRO RLO, LRI RLI FSI PDI, LRM RLM ALM) are dropped, so that it
// is drawn in the order it is stored; line and paragraph separators and every other control
// character (C0, DEL, C1) become spaces; a lone surrogate (a name's byte that is not UTF-8)
// shows as U+FFFD. Pure functions, any thread.
#pragma once

#include <QString>

namespace OutsideText {

// At most `maxChars` UTF-16 units of the line: a longer text is read no further.
QString oneLine(const QString& text, qsizetype maxChars = -1);
// The line as the text of a menu entry or a button: "&" doubled, which would else mark a mnemonic
// and not show (and a tab, which starts a menu's shortcut column, is a space like every control).
QString menuText(const QString& text);
// One of the direction controls above.
bool isDirectionControl(char16_t c);

}  // namespace OutsideText
