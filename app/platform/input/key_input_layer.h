// What the decision key interceptor needs of the platform's keyboard: whether keys of other
// applications can be seen and taken at all, which keys to take, and re-typing one key into the
// focused application. The layer delivers every event to `onEvent` on the main thread; for a key
// it took, the answer says whether to swallow it (true) or let it through.
#pragma once

#include <functional>

#include "platform/input/key_event.h"
#include "platform/input/key_grab_set.h"

class KeyInputLayer {
 public:
  virtual ~KeyInputLayer() = default;
  // Connected with everything needed to observe, take and send keys.
  virtual bool isTrusted() = 0;
  // Starts delivering events; false while the layer cannot (the caller retries).
  virtual bool start() = 0;
  // Takes exactly these keys from now on.
  virtual void setGrabs(const KeyGrabSet& grabs) = 0;
  // Types a press and release of the key with this platform code into the focused application;
  // false when it cannot.
  virtual bool postSyntheticTap(int platformCode) = 0;

  std::function<bool(const KeyEvent&)> onEvent;
  // The layer let the taken keys go on its own (the main thread answered too late); the next grab
  // update takes them again.
  std::function<void()> onGrabsLost;
};
