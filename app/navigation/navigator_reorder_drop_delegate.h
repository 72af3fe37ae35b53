// The drop handler of one navigator row, answering the drop events of a drag over it. It reads
// the payload from the drag state the sidebar owns (`dragging`), never from the dropped text, so
// text dropped from another program is never taken for a reorder. A drop is taken only when it
// comes from this process and carries the dragged payload's own text (`takesDropped`).
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "navigation/navigator_drag_payload.h"
#include "navigation/navigator_drop_slot.h"

using NavigatorDragState = std::shared_ptr<std::optional<NavigatorDragPayload>>;

struct NavigatorReorderDropDelegate {
  QString rowId;
  double height = 0;
  std::function<bool(const NavigatorDragPayload&)> accepts;
  std::function<void(const NavigatorDragPayload&)> perform;
  std::function<void(const NavigatorDropProbe&)> propose;
  std::function<void(const QString&)> release;
  NavigatorDragState dragging;

  // A payload is being dragged and this row takes it.
  bool validate() const;
  // The dragged text is the payload's own and comes from a drag of this process; any other drop
  // (another program's text, a card header's, a payload left over) is none of this row's business.
  bool takesDropped(const QString& text, bool fromThisProcess) const;
  void entered(double y) const { refresh(y); }
  void updated(double y) const { refresh(y); }
  void exited() const;
  // Hands an accepted payload to `perform` (true), else releases (false); `dragging` is cleared.
  bool performDrop() const;

 private:
  std::optional<NavigatorDragPayload> acceptedPayload() const;
  void refresh(double y) const;
};
