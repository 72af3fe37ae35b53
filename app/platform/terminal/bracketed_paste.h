// Bracketed paste: text sent between ESC[200~ and ESC[201~ so that the program reads it as
// pasted, not typed. Text that held a marker of its own could end the paste early and have the
// rest run as typed keys, so the markers inside it are taken out first.
#pragma once

#include <QByteArray>

namespace BracketedPaste {

// `text` without any ESC[200~ or ESC[201~ inside it, the markers taken out until none is left
// (removing one must not join two halves into a new one), between the start and end markers.
QByteArray wrapped(QByteArray text);

}  // namespace BracketedPaste
