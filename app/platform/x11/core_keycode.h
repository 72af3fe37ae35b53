// The keycode whose first keysym in the server's core keyboard mapping is `keysym`, or 0: how a
// plain X client (a probe, a typing bench) names a key without a keymap library.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

inline xcb_keycode_t coreKeycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
  if (!map) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  xcb_keycode_t found = 0;
  for (int i = 0; i < count && !found; ++i)
    if (syms[i * map->keysyms_per_keycode] == keysym) found = static_cast<xcb_keycode_t>(setup->min_keycode + i);
  std::free(map);
  return found;
}
