// The font of every card terminal: the system's monospaced face in the regular weight.
#pragma once

#include <QFont>

namespace CardTerminalFont {

QFont monospaced(qreal points);

}  // namespace CardTerminalFont
