// A terminal surface's text as tests read it: a screen row without its trailing blanks, and the
// buffer (scrollback, then screen) as the program wrote it, the rows joined where they wrap, a
// wrapped row padded to the width it wrapped at. Test helpers.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/terminal/terminal_surface.h"

namespace terminaltest {

inline QString trimmedRow(const TerminalSurface& s, int row) {
  QString text = s.rowText(row);
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

inline QStringList logicalLines(const TerminalSurface& s) {
  QStringList out;
  QString current;
  const int stored = s.scrollback().size();
  for (int line = 0; line < s.bufferLineCount(); ++line) {
    const bool wraps = line < stored ? s.scrollback().wrapWidth(line) > 0 : s.rowWraps(line - stored);
    QString text = s.bufferLineText(line);
    if (wraps) text = text.leftJustified(line < stored ? s.scrollback().wrapWidth(line) : s.columns(), QLatin1Char(' '));
    current += text;
    if (!wraps) {
      out << current;
      current.clear();
    }
  }
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

}  // namespace terminaltest
