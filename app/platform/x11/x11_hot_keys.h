// Global hot keys as passive grabs on the root window, taken asynchronously (the press is ours,
// nothing waits for an answer). Callers name keys by KeyEvent's key codes and modifiers by the
// HotKeyModifiers masks; Command is Ctrl+Shift here, Option the modifier that carries Alt_L. Each
// combination is taken with the four Caps Lock and NumLock variants. Runs on the input layer's
// thread, over its connection.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>

class X11HotKeys {
 public:
  // The keycode whose first-level keysym is this one, in the current layout (0: none).
  using KeycodeOf = std::function<xcb_keycode_t(std::uint32_t keysym)>;

  X11HotKeys(xcb_connection_t* connection, xcb_window_t root, KeycodeOf keycodeOf);

  // The keysym of a caller's key code; 0 for a key this layer does not name.
  static std::uint32_t keysymOf(int keyCode);
  // The core modifier state of a caller's modifier masks.
  std::uint16_t modifierStateOf(int modifiers) const;

  // Takes the combination under `id` (replacing what `id` held): 0, or the server's error code;
  // a key without a keycode in the layout answers BadValue (2).
  int grab(int id, int keyCode, int modifiers);
  void release(int id);
  // A press the grabs delivered: the id it fires, once per press (repeats and others: none).
  std::optional<int> press(xcb_keycode_t code, std::uint16_t state);
  void releaseKey(xcb_keycode_t code);
  // Whether a press with this state belongs to a taken combination (a held one's repeats too).
  bool isTaken(xcb_keycode_t code, std::uint16_t state) const;
  // The keymap changed: takes every combination again under the new keycodes.
  void regrab();

 private:
  struct Combo {
    int keyCode = 0;
    int modifiers = 0;
    xcb_keycode_t code = 0;
    std::uint16_t state = 0;
  };
  // `combo` with the keycode and core modifier state it has in the current layout.
  Combo placed(Combo combo) const;
  // Places `combo` in the current layout and grabs it: 0, or the server's error code.
  int take(Combo& combo);
  void untake(const Combo& combo);
  std::uint16_t altMask() const;

  xcb_connection_t* c_;
  xcb_window_t root_;
  KeycodeOf keycodeOf_;
  std::map<int, Combo> combos_;
  std::set<xcb_keycode_t> down_;
};
