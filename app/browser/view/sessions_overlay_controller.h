// The holder of a floating sessions panel: made empty when the app starts and kept until it ends.
// Nothing opens, sizes, places or closes that panel (the sessions browser is reached through the
// cockpit window's Sessions tab), so every field stays empty; at teardown the move observer, if
// one was ever set, is disconnected and `onClose` released. Main thread.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <functional>

#include "kit/widgets/keyable_panel.h"

class SessionsStore;

class SessionsOverlayController {
 public:
  SessionsOverlayController() = default;
  ~SessionsOverlayController() {
    if (moveObserver) QObject::disconnect(moveObserver);
    onClose = nullptr;
  }
  SessionsOverlayController(const SessionsOverlayController&) = delete;
  SessionsOverlayController& operator=(const SessionsOverlayController&) = delete;

  std::function<void()> onClose;
  QPointer<KeyablePanel> panel;
  QPointer<QWidget> hosting;
  QPointer<SessionsStore> store;
  bool userMoved = false;
  bool movingProgrammatically = false;
  QMetaObject::Connection moveObserver;
};
