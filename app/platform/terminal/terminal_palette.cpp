#include "platform/terminal/terminal_palette.h"

namespace {

// xterm's named colours, made for a dark background.
constexpr int kDarkNamed[16][3] = {
    {0, 0, 0},       {205, 0, 0},     {0, 205, 0},     {205, 205, 0},
    {0, 0, 238},     {205, 0, 205},   {0, 205, 205},   {229, 229, 229},
    {127, 127, 127}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
    {92, 92, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
// The same hues, deep enough to read on a light background (white and bright white stay pale:
// a program writes them on coloured backgrounds).
constexpr int kLightNamed[16][3] = {
    {0, 0, 0},       {178, 34, 24},   {32, 118, 20},   {138, 100, 0},
    {28, 70, 196},   {150, 38, 150},  {0, 114, 128},   {200, 195, 188},
    {96, 90, 84},    {200, 46, 36},   {34, 124, 24},   {136, 99, 0},
    {52, 96, 222},   {170, 50, 170},  {0, 118, 132},   {250, 248, 244}};

}  // namespace

TerminalPalette::TerminalPalette() {
  setScheme(ColorScheme::dark);
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  for (int i = 0; i < 216; ++i)
    table_[static_cast<std::size_t>(16 + i)] = QColor(kLevels[i / 36], kLevels[(i / 6) % 6], kLevels[i % 6]);
  for (int i = 0; i < 24; ++i) {
    const int level = 8 + 10 * i;
    table_[static_cast<std::size_t>(232 + i)] = QColor(level, level, level);
  }
}

void TerminalPalette::setScheme(ColorScheme scheme) {
  scheme_ = scheme;
  const auto& named = scheme == ColorScheme::light ? kLightNamed : kDarkNamed;
  for (int i = 0; i < 16; ++i) table_[static_cast<std::size_t>(i)] = QColor(named[i][0], named[i][1], named[i][2]);
}

QColor TerminalPalette::resolve(const TerminalColor& color, bool isForeground) const {
  switch (color.kind) {
    case TerminalColor::Kind::standard:
      return isForeground ? foreground_ : background_;
    case TerminalColor::Kind::indexed:
      return indexed(color.index());
    case TerminalColor::Kind::rgb:
      return QColor(color.red, color.green, color.blue);
  }
  return isForeground ? foreground_ : background_;
}
