// The look of one cell: colours and the SGR flags a program can set.
#pragma once

#include <QtGlobal>

#include "platform/terminal/screen/terminal_color.h"

struct TerminalCellStyle {
  enum Underline : quint8 { noUnderline = 0, singleUnderline = 1, doubleUnderline = 2, curlyUnderline = 3 };

  TerminalColor foreground;
  TerminalColor background;
  quint8 underline : 2 = noUnderline;
  bool bold : 1 = false;
  bool italic : 1 = false;
  bool blink : 1 = false;
  bool reverse : 1 = false;
  bool strike : 1 = false;

  // Whether a blank cell in this style looks like an empty one.
  bool invisibleWhenBlank() const {
    return background.isDefault() && !reverse && underline == noUnderline && !strike;
  }

  friend bool operator==(const TerminalCellStyle&, const TerminalCellStyle&) = default;
};
