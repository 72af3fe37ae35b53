// Maps a Qt key event to what libvterm's keyboard functions take, so that each key and modifier
// combination reaches the program as xterm would send it.
//
// Named keys (arrows, Home/End, Page Up/Down, Insert/Delete, F1-F12, the keypad) go to libvterm
// as keys: it knows the application cursor and keypad modes. Control combinations are turned
// into their C0 bytes here (Ctrl+A is 0x01, Ctrl+Space 0x00, Ctrl+/ 0x1f, ...), where libvterm
// would otherwise use its CSI u form that xterm does not send, and Shift or Ctrl on Return,
// Backspace, Tab and Escape follow xterm as well.
#pragma once

#include <QList>
#include <QString>
#include <Qt>

#include "platform/terminal/terminal_keystroke.h"

class QKeyEvent;

class TerminalKeyEncoder {
 public:
  // Empty when the event is not for the terminal (a lone modifier key, for instance).
  static QList<TerminalKeystroke> encode(const QKeyEvent& event);
  static QList<TerminalKeystroke> encode(int key, Qt::KeyboardModifiers modifiers, const QString& text);

 private:
  static VTermModifier modifiersOf(Qt::KeyboardModifiers modifiers);
  static bool namedKey(int key, bool keypad, VTermKey& out);
  static int controlByte(int key);
};
