#include "platform/terminal/terminal_palette.h"

TerminalPalette::TerminalPalette() {
  static constexpr int kBase[16][3] = {
      {0, 0, 0},       {205, 0, 0},     {0, 205, 0},     {205, 205, 0},
      {0, 0, 238},     {205, 0, 205},   {0, 205, 205},   {229, 229, 229},
      {127, 127, 127}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
      {92, 92, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  for (int i = 0; i < 16; ++i) table_[static_cast<std::size_t>(i)] = QColor(kBase[i][0], kBase[i][1], kBase[i][2]);
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  for (int i = 0; i < 216; ++i)
    table_[static_cast<std::size_t>(16 + i)] = QColor(kLevels[i / 36], kLevels[(i / 6) % 6], kLevels[i % 6]);
  for (int i = 0; i < 24; ++i) {
    const int level = 8 + 10 * i;
    table_[static_cast<std::size_t>(232 + i)] = QColor(level, level, level);
  }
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
