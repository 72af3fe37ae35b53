// The terminal side of the paste rule, apart from the pure rule so that the fuzz harness builds
// the rule alone.
#include "card/card_terminal.h"
#include "card/selection_paste.h"

namespace SelectionPaste {

Verdict typeInto(CardTerminal& terminal, const QString& selection) {
  const Prepared prepared = prepare(selection, terminal.surface().bracketedPasteMode());
  if (prepared.verdict == Verdict::type) terminal.typeDropped(prepared.text);
  return prepared.verdict;
}

}  // namespace SelectionPaste
