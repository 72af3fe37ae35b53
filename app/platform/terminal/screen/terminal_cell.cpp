#include "platform/terminal/screen/terminal_cell.h"

namespace {

VTermColor toVTerm(const TerminalColor& color, const VTermColor& fallback) {
  VTermColor out{};
  switch (color.kind) {
    case TerminalColor::Kind::standard:
      return fallback;
    case TerminalColor::Kind::indexed:
      vterm_color_indexed(&out, color.index());
      return out;
    case TerminalColor::Kind::rgb:
      vterm_color_rgb(&out, color.red, color.green, color.blue);
      return out;
  }
  return fallback;
}

}  // namespace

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

TerminalCell TerminalCell::fromVTerm(const VTermScreenCell& cell) {
  TerminalCell out;
  for (int i = 0; i < kMaxCodePoints; ++i) {
    out.chars[i] = cell.chars[i];
    if (cell.chars[i] == 0) break;
  }
  if (out.isContinuation()) {
    out.chars.fill(0);
    out.chars[0] = kContinuation;
    out.width = 0;
  } else {
    out.width = cell.width == 2 ? 2 : 1;
  }
  out.style = terminalStyleFromVTerm(cell);
  return out;
}

TerminalColor terminalColorFromVTerm(const VTermColor& color) {
  if (color.type & VTERM_COLOR_DEFAULT_MASK) return {};
  if (VTERM_COLOR_IS_INDEXED(&color)) return TerminalColor::byIndex(color.indexed.idx);
  return TerminalColor::fromRgb(color.rgb.red, color.rgb.green, color.rgb.blue);
}

TerminalCellStyle terminalStyleFromVTerm(const VTermScreenCell& cell) {
  TerminalCellStyle style;
  style.foreground = terminalColorFromVTerm(cell.fg);
  style.background = terminalColorFromVTerm(cell.bg);
  style.underline = cell.attrs.underline;
  style.bold = cell.attrs.bold;
  style.italic = cell.attrs.italic;
  style.blink = cell.attrs.blink;
  style.reverse = cell.attrs.reverse;
  style.strike = cell.attrs.strike;
  return style;
}

void terminalStyleToVTerm(const TerminalCellStyle& style, const VTermColor& defaultForeground,
                          const VTermColor& defaultBackground, VTermScreenCell& cell) {
  cell.fg = toVTerm(style.foreground, defaultForeground);
  cell.bg = toVTerm(style.background, defaultBackground);
  cell.attrs = VTermScreenCellAttrs{};
  cell.attrs.underline = style.underline;
  cell.attrs.bold = style.bold;
  cell.attrs.italic = style.italic;
  cell.attrs.blink = style.blink;
  cell.attrs.reverse = style.reverse;
  cell.attrs.strike = style.strike;
}
