// A test's own xcb connection to an X display, closed when it goes away. Check it with
// xcb_connection_has_error: xcb hands back a connection in an error state rather than none.
#pragma once

#include <QString>
#include <memory>
#include <xcb/xcb.h>

namespace xcbtest {

struct Disconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

inline Connection connectTo(const QString& display) {
  return Connection(xcb_connect(display.toLocal8Bit().constData(), nullptr));
}

}  // namespace xcbtest
