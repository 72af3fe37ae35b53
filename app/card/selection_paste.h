// The rule every move of selected text into a terminal follows (a drawer shell's selection into
// its parent card, a card's selection into its drawer shell): the selection is whatever a program
// printed, so it is treated as outside input and never runs a line.
//
// `cleaned` and `prepare` are pure functions, any thread; `typeInto` runs on the main thread. `prepare` removes every C0 control except TAB, LF and CR, and DEL and
// the C1 controls (U+0080 to U+009F), which also takes out the ESC of any escape sequence; it then
// drops trailing CR and LF. When the receiving program has bracketed paste on, the rest is typed
// inside the markers (by the caller); when it is off, a text that still holds a line break is
// refused, since the shell would run each line.
#pragma once

#include <QString>

class CardTerminal;

namespace SelectionPaste {

enum class Verdict { type, empty, multiline };

struct Prepared {
  Verdict verdict = Verdict::empty;
  QString text;  // what to type; empty unless the verdict is `type`
};

// Without the controls named above, and without trailing CR and LF.
QString cleaned(const QString& selection);
Prepared prepare(const QString& selection, bool bracketedPaste);
// Prepares the selection for the terminal's current mode and types it as a paste (inside the
// markers while bracketed paste is on); the verdict says whether it typed.
Verdict typeInto(CardTerminal& terminal, const QString& selection);

}  // namespace SelectionPaste
