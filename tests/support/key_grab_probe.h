// A second X client that tries to take a key the way any other program would (a passive grab of
// the key without modifiers on the root window): while the app holds the key, the server refuses
// it with BadAccess.
#pragma once

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

#include "platform/x11/core_keycode.h"
#include "support/xcb_connection.h"

namespace keyprobe {

class KeyGrabProbe {
 public:
  explicit KeyGrabProbe(const QString& display) : connection_(xcbtest::connectTo(display)) {}

  bool connected() const { return !xcb_connection_has_error(connection_.get()); }

  // Grabs and at once gives back the key that types `keysym` at the first level; false when
  // another client holds it.
  bool canGrab(xcb_keysym_t keysym) {
    const xcb_keycode_t code = coreKeycodeOf(connection_.get(), keysym);
    return code && canGrabCode(code, 0);
  }
  // The same for a keycode with these core modifiers.
  bool canGrabCode(xcb_keycode_t code, std::uint16_t modifiers) {
    xcb_connection_t* c = connection_.get();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_grab_key_checked(c, 1, root, modifiers, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (error) {
      free(error);
      return false;
    }
    xcb_ungrab_key(c, code, root, modifiers);
    xcb_flush(c);
    return true;
  }

 private:
  xcbtest::Connection connection_;
};

}  // namespace keyprobe
