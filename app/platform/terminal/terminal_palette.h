// The colours a terminal paints with: xterm's 256-colour palette, the default foreground and
// background, the selection and the cursor. The sixteen named colours come in two sets: xterm's
// own for a dark background, and deeper ones that keep programs' coloured text legible on a
// light background.
#pragma once

#include <QColor>
#include <array>

#include "kit/theme.h"
#include "platform/terminal/screen/terminal_color.h"

class TerminalPalette {
 public:
  TerminalPalette();

  QColor foreground() const { return foreground_; }
  QColor background() const { return background_; }
  QColor selectionBackground() const { return selectionBackground_; }
  QColor selectionForeground() const { return selectionForeground_; }
  QColor cursor() const { return cursor_.isValid() ? cursor_ : foreground_; }

  void setForeground(const QColor& color) { foreground_ = color; }
  void setBackground(const QColor& color) { background_ = color; }
  void setSelectionBackground(const QColor& color) { selectionBackground_ = color; }
  void setSelectionForeground(const QColor& color) { selectionForeground_ = color; }
  // An invalid colour makes the cursor follow the foreground.
  void setCursor(const QColor& color) { cursor_ = color; }

  // The sixteen named colours for a background of this scheme.
  void setScheme(ColorScheme scheme);
  ColorScheme scheme() const { return scheme_; }

  // The colour of a cell's foreground or background.
  QColor resolve(const TerminalColor& color, bool isForeground) const;
  QColor indexed(int index) const { return table_[static_cast<std::size_t>(index & 0xff)]; }

 private:
  std::array<QColor, 256> table_;
  QColor foreground_{229, 229, 229};
  QColor background_{24, 24, 24};
  QColor selectionBackground_{255, 182, 193};
  QColor selectionForeground_{0, 0, 0};
  QColor cursor_;
  ColorScheme scheme_ = ColorScheme::dark;
};
