// What a terminal's screen changed since the surface last took it: the rows to paint again and
// how many lines moved to the scrollback (negative when lines came back). A plain value, used
// under TerminalSurface's lock.
#pragma once

struct TerminalScreenReport {
  int damageFirst = -1;
  int damageLast = -1;
  int pushed = 0;

  bool any() const { return damageFirst >= 0 || pushed != 0; }
};
