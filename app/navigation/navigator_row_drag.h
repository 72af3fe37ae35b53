// How a navigator row can be dragged: the payload, the preview's label, the callback run just
// before the drag starts, and the one run when it has ended (dropped anywhere or cancelled).
#pragma once

#include <QString>
#include <functional>

#include "navigation/navigator_drag_payload.h"

struct NavigatorRowDrag {
  NavigatorDragPayload payload;
  QString label;
  std::function<void(const NavigatorDragPayload&)> onBegin;
  std::function<void()> onEnd{};
};
