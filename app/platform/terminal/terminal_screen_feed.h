// Connects a terminal's screen to what TerminalSurface keeps beside it: rows leaving the main
// screen go to the scrollback and come back from it, and the shell's prompt mark follows the
// rows that move. Used under the surface's lock, like the screen.
#pragma once

#include "platform/terminal/screen/terminal_screen_listener.h"
#include "platform/terminal/terminal_prompt_mark.h"
#include "platform/terminal/terminal_scrollback.h"

class TerminalScreenFeed final : public TerminalScreenListener {
 public:
  TerminalScreenFeed(TerminalScrollback& scrollback, TerminalPromptMark& promptMark)
      : scrollback_(scrollback), promptMark_(promptMark) {}

  void rowLeft(const TerminalCell* cells, int columns, int wrapWidth) override {
    scrollback_.push(columns, cells, wrapWidth);
  }
  bool rowBack(TerminalCell* cells, int columns, int& wrapWidth) override {
    return scrollback_.pop(columns, cells, &wrapWidth);
  }
  void rowsMoved(int srcFirst, int srcEnd, int destFirst, int destEnd, int rows) override {
    promptMark_.rowsMoved(srcFirst, srcEnd, destFirst, destEnd, rows);
  }

 private:
  TerminalScrollback& scrollback_;
  TerminalPromptMark& promptMark_;
};
