#include "platform/terminal/terminal_key_encoder.h"

#include <QKeyEvent>

namespace {

VTermModifier operator|(VTermModifier a, VTermModifier b) {
  return static_cast<VTermModifier>(static_cast<int>(a) | static_cast<int>(b));
}
VTermModifier without(VTermModifier a, VTermModifier b) {
  return static_cast<VTermModifier>(static_cast<int>(a) & ~static_cast<int>(b));
}
bool has(VTermModifier a, VTermModifier b) { return (static_cast<int>(a) & static_cast<int>(b)) != 0; }

QList<TerminalKeystroke> one(TerminalKeystroke k) { return {k}; }

}  // namespace

QList<TerminalKeystroke> TerminalKeyEncoder::encode(const QKeyEvent& event) {
  return encode(event.key(), event.modifiers(), event.text());
}

VTermModifier TerminalKeyEncoder::modifiersOf(Qt::KeyboardModifiers modifiers) {
  VTermModifier out = VTERM_MOD_NONE;
  if (modifiers & Qt::ShiftModifier) out = out | VTERM_MOD_SHIFT;
  if (modifiers & Qt::AltModifier) out = out | VTERM_MOD_ALT;
  if (modifiers & Qt::ControlModifier) out = out | VTERM_MOD_CTRL;
  return out;
}

bool TerminalKeyEncoder::namedKey(int key, bool keypad, VTermKey& out) {
  if (keypad) {
    switch (key) {
      case Qt::Key_0: out = VTERM_KEY_KP_0; return true;
      case Qt::Key_1: out = VTERM_KEY_KP_1; return true;
      case Qt::Key_2: out = VTERM_KEY_KP_2; return true;
      case Qt::Key_3: out = VTERM_KEY_KP_3; return true;
      case Qt::Key_4: out = VTERM_KEY_KP_4; return true;
      case Qt::Key_5: out = VTERM_KEY_KP_5; return true;
      case Qt::Key_6: out = VTERM_KEY_KP_6; return true;
      case Qt::Key_7: out = VTERM_KEY_KP_7; return true;
      case Qt::Key_8: out = VTERM_KEY_KP_8; return true;
      case Qt::Key_9: out = VTERM_KEY_KP_9; return true;
      case Qt::Key_Asterisk: out = VTERM_KEY_KP_MULT; return true;
      case Qt::Key_Plus: out = VTERM_KEY_KP_PLUS; return true;
      case Qt::Key_Comma: out = VTERM_KEY_KP_COMMA; return true;
      case Qt::Key_Minus: out = VTERM_KEY_KP_MINUS; return true;
      case Qt::Key_Period: out = VTERM_KEY_KP_PERIOD; return true;
      case Qt::Key_Slash: out = VTERM_KEY_KP_DIVIDE; return true;
      case Qt::Key_Enter: out = VTERM_KEY_KP_ENTER; return true;
      case Qt::Key_Equal: out = VTERM_KEY_KP_EQUAL; return true;
      default: break;  // keypad Home, arrows and the rest (Num Lock off) are the named keys
    }
  }
  switch (key) {
    case Qt::Key_Return: out = VTERM_KEY_ENTER; return true;
    case Qt::Key_Enter: out = VTERM_KEY_ENTER; return true;
    case Qt::Key_Tab: out = VTERM_KEY_TAB; return true;
    case Qt::Key_Backspace: out = VTERM_KEY_BACKSPACE; return true;
    case Qt::Key_Escape: out = VTERM_KEY_ESCAPE; return true;
    case Qt::Key_Up: out = VTERM_KEY_UP; return true;
    case Qt::Key_Down: out = VTERM_KEY_DOWN; return true;
    case Qt::Key_Left: out = VTERM_KEY_LEFT; return true;
    case Qt::Key_Right: out = VTERM_KEY_RIGHT; return true;
    case Qt::Key_Insert: out = VTERM_KEY_INS; return true;
    case Qt::Key_Delete: out = VTERM_KEY_DEL; return true;
    case Qt::Key_Home: out = VTERM_KEY_HOME; return true;
    case Qt::Key_End: out = VTERM_KEY_END; return true;
    case Qt::Key_PageUp: out = VTERM_KEY_PAGEUP; return true;
    case Qt::Key_PageDown: out = VTERM_KEY_PAGEDOWN; return true;
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
    out = static_cast<VTermKey>(VTERM_KEY_FUNCTION(key - Qt::Key_F1 + 1));
    return true;
  }
  return false;
}

int TerminalKeyEncoder::controlByte(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
  switch (key) {
    case Qt::Key_Space:
    case Qt::Key_2:
    case Qt::Key_At:
      return 0x00;
    case Qt::Key_3:
    case Qt::Key_BracketLeft:
      return 0x1b;
    case Qt::Key_4:
    case Qt::Key_Backslash:
      return 0x1c;
    case Qt::Key_5:
    case Qt::Key_BracketRight:
      return 0x1d;
    case Qt::Key_6:
    case Qt::Key_AsciiCircum:
      return 0x1e;
    case Qt::Key_7:
    case Qt::Key_Slash:
    case Qt::Key_Underscore:
      return 0x1f;
    case Qt::Key_8:
    case Qt::Key_Question:
      return 0x7f;
    default:
      return -1;
  }
}

QList<TerminalKeystroke> TerminalKeyEncoder::encode(int key, Qt::KeyboardModifiers qtModifiers, const QString& text) {
  const VTermModifier mods = modifiersOf(qtModifiers);
  const bool keypad = qtModifiers & Qt::KeypadModifier;
  const bool ctrl = has(mods, VTERM_MOD_CTRL);
  const VTermModifier alt = has(mods, VTERM_MOD_ALT) ? VTERM_MOD_ALT : VTERM_MOD_NONE;

  // xterm ignores Shift and Ctrl on these (Ctrl turns Backspace into BS); libvterm would send
  // its CSI u forms.
  switch (key) {
    case Qt::Key_Backspace:
      return one(TerminalKeystroke::text(ctrl ? 0x08 : 0x7f, alt));
    case Qt::Key_Return:
      return one(TerminalKeystroke::text(U'\r', alt));
    case Qt::Key_Escape:
      return one(TerminalKeystroke::text(0x1b, alt));
    case Qt::Key_Backtab:
      return one(TerminalKeystroke::named(VTERM_KEY_TAB, VTERM_MOD_SHIFT | alt));
    case Qt::Key_Tab:
      if (has(mods, VTERM_MOD_SHIFT)) return one(TerminalKeystroke::named(VTERM_KEY_TAB, VTERM_MOD_SHIFT | alt));
      return one(TerminalKeystroke::text(U'\t', alt));
    default:
      break;
  }

  VTermKey named = VTERM_KEY_NONE;
  if (namedKey(key, keypad, named)) {
    // Keypad keys in numeric mode send their character; Shift there is the character itself.
    VTermModifier m = keypad && named >= VTERM_KEY_KP_0 ? without(mods, VTERM_MOD_SHIFT) : mods;
    if (named == VTERM_KEY_KP_ENTER || named == VTERM_KEY_ENTER) m = alt;  // like Return
    return one(TerminalKeystroke::named(named, m));
  }

  if (ctrl) {
    const int byte = controlByte(key);
    if (byte >= 0) return one(TerminalKeystroke::text(static_cast<char32_t>(byte), alt));
  }

  QList<TerminalKeystroke> out;
  const QList<uint> codePoints = text.toUcs4();
  for (uint c : codePoints) {
    // The text of a Ctrl combination may already be its C0 byte; anything else below space
    // is no key of ours.
    if (c < 0x20 && !(ctrl && c != 0)) continue;
    if (c == 0x7f) continue;
    out.append(TerminalKeystroke::text(c, alt));
  }
  return out;
}
