#include "navigation/navigator_reorder_drop_delegate.h"

std::optional<NavigatorDragPayload> NavigatorReorderDropDelegate::acceptedPayload() const {
  if (!dragging || !*dragging) return std::nullopt;
  if (!accepts || !accepts(**dragging)) return std::nullopt;
  return *dragging;
}

bool NavigatorReorderDropDelegate::validate() const { return acceptedPayload().has_value(); }

bool NavigatorReorderDropDelegate::takesDropped(const QString& text, bool fromThisProcess) const {
  return fromThisProcess && dragging && *dragging && (*dragging)->raw() == text;
}

void NavigatorReorderDropDelegate::refresh(double y) const {
  if (acceptedPayload()) {
    if (propose) propose(NavigatorDropProbe{rowId, y, height});
  } else if (release) {
    release(rowId);
  }
}

void NavigatorReorderDropDelegate::exited() const {
  if (release) release(rowId);
}

bool NavigatorReorderDropDelegate::performDrop() const {
  const auto payload = acceptedPayload();
  if (payload) {
    if (perform) perform(*payload);
  } else if (release) {
    release(rowId);
  }
  if (dragging) dragging->reset();
  return payload.has_value();
}
