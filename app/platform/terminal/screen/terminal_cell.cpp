#include "platform/terminal/screen/terminal_cell.h"

QString TerminalCell::text() const {
  QString out;
  appendText(out);
  return out;
}

void TerminalCell::appendText(QString& out) const {
  for (char32_t c : chars) {
    if (c == 0 || c == kContinuation) break;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (QChar::requiresSurrogates(c)) {
      out.append(QChar(QChar::highSurrogate(c)));
      out.append(QChar(QChar::lowSurrogate(c)));
    } else {
      out.append(QChar(static_cast<char16_t>(c)));
    }
  }
}

TerminalColor terminalColorFromVTerm(const VTermColor& color) {
  if (color.type & VTERM_COLOR_DEFAULT_MASK) return {};
  if (VTERM_COLOR_IS_INDEXED(&color)) return TerminalColor::byIndex(color.indexed.idx);
  return TerminalColor::fromRgb(color.rgb.red, color.rgb.green, color.rgb.blue);
}
