// A cell colour as the program asked for it: the terminal's default, one of the 256 palette
// entries, or a direct RGB value. Kept logical so that a theme change repaints old text too.
#pragma once

#include <QtGlobal>

struct TerminalColor {
  enum class Kind : quint8 { standard, indexed, rgb };

  Kind kind = Kind::standard;
  quint8 red = 0;    // the palette index when indexed
  quint8 green = 0;
  quint8 blue = 0;

  static constexpr TerminalColor byIndex(quint8 index) { return {Kind::indexed, index, 0, 0}; }
  static constexpr TerminalColor fromRgb(quint8 r, quint8 g, quint8 b) { return {Kind::rgb, r, g, b}; }
  bool isDefault() const { return kind == Kind::standard; }
  quint8 index() const { return red; }

  friend bool operator==(const TerminalColor&, const TerminalColor&) = default;
};
