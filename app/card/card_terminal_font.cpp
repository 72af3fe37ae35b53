#include "card/card_terminal_font.h"

#include <QFontDatabase>

namespace CardTerminalFont {

QFont monospaced(qreal points) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(points);
  font.setWeight(QFont::Normal);
  return font;
}

}  // namespace CardTerminalFont
