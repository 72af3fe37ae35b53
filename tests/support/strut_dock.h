// A dock of the test's own on a private X desktop: a window along the top edge that the window
// manager keeps clear (_NET_WM_WINDOW_TYPE_DOCK with _NET_WM_STRUT_PARTIAL), as a panel does. It
// stays while the object lives.
#pragma once

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

#include "support/xcb_connection.h"

namespace overlaytest {

class StrutDock {
 public:
  // A dock `height` pixels tall across the top of the first screen of `display`.
  StrutDock(const QString& display, int height) : connection_(xcbtest::connectTo(display)) {
    xcb_connection_t* c = connection_.get();
    if (xcb_connection_has_error(c)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    window_ = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->black_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, screen->width_in_pixels,
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL, values);
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom, then the start and end of each edge's strip.
    const std::uint32_t strut[12] = {0, 0, static_cast<std::uint32_t>(height), 0, 0, 0, 0, 0,
                                     0, static_cast<std::uint32_t>(screen->width_in_pixels - 1), 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                        strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
    const char name[] = "strut dock";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof name - 1, name);
    map();
  }
  // Asks for the window to be mapped (again). A window manager that is still starting can drop the
  // first request, so a test asks again until the work area shows the strip.
  void map() {
    xcb_map_window(connection_.get(), window_);
    xcb_flush(connection_.get());
  }

 private:
  xcb_atom_t atom(const char* name) {
    xcb_connection_t* c = connection_.get();
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
  }

  xcbtest::Connection connection_;
  xcb_window_t window_ = 0;
};

}  // namespace overlaytest
