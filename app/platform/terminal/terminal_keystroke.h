// One key for libvterm's keyboard functions: a named key or a character, with modifiers.
#pragma once

#include <vterm_keycodes.h>

struct TerminalKeystroke {
  enum class Kind { key, character };

  Kind kind = Kind::character;
  VTermKey key = VTERM_KEY_NONE;
  char32_t character = 0;
  VTermModifier modifiers = VTERM_MOD_NONE;

  static TerminalKeystroke named(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE) {
    return {Kind::key, key, 0, modifiers};
  }
  static TerminalKeystroke text(char32_t character, VTermModifier modifiers = VTERM_MOD_NONE) {
    return {Kind::character, VTERM_KEY_NONE, character, modifiers};
  }
  friend bool operator==(const TerminalKeystroke&, const TerminalKeystroke&) = default;
};
