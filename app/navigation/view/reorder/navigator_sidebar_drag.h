// The navigator's drag in flight over the repositories pane: what is dragged, the slot where it
// would land (which draws the insertion line), and the two single-shot timers, the 8-second reset
// armed when a drag begins and the 0.12-second release armed when the pointer leaves a row. The
// rules are NavigatorDropRules; this class holds the state they read and write.
//
// Main thread only. The timers fire inside the drag's nested event loop too (QDrag::exec), so the
// release and the reset work while the drag is held. Arming either timer stops its predecessor.
// The slot is written only when one of its four fields changes, and `slotChanged` says so. A drag
// that ends (its exec returns, dropped or cancelled) clears the payload and the slot at once, so
// no later text dragged over the pane counts as it.
#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "navigation/model/navigator_filters.h"
#include "navigation/model/navigator_row.h"
#include "navigation/model/reorder/navigator_drop_rules.h"
#include "navigation/navigator_reorder_drop_delegate.h"
#include "navigation/navigator_row_drag.h"

struct NavigatorCockpitParts;
class WorktreeStore;

class NavigatorSidebarDrag : public QObject {
  Q_OBJECT
 public:
  static constexpr int resetMs = 8000;
  static constexpr int releaseMs = 120;

  struct Inputs {
    // The repositories pane's rows as shown now.
    std::function<const QList<NavigatorRow>&()> rows;
    NavigatorDropCards cards;
    // Makes the store call of a drop.
    std::function<void(const NavigatorDropCall&)> perform;
  };

  explicit NavigatorSidebarDrag(Inputs inputs, QObject* parent = nullptr);
  // The navigator's drag over the cockpit's cards (the registry's index, the live folders, the
  // lifecycle's reorder) and the active workspace, with the cards the filters let through.
  static std::unique_ptr<NavigatorSidebarDrag> overCockpit(const NavigatorCockpitParts& cockpit,
                                                           WorktreeStore* worktrees,
                                                           std::function<const QList<NavigatorRow>&()> rows,
                                                           std::function<NavigatorFilters()> filters);

  const NavigatorDragState& dragging() const { return dragging_; }
  const std::optional<NavigatorDropSlot>& slot() const { return slot_; }
  // How many times the slot was written since the sidebar was made.
  int slotWrites() const { return slotWrites_; }
  bool resetPending() const { return reset_.isActive(); }
  bool releasePending() const { return release_.isActive(); }

  void begin(const NavigatorDragPayload& payload);
  // The drag's exec returned: no payload, no slot, no timer.
  void end();
  bool accepts(const NavigatorDragPayload& payload, const NavigatorRow& row) const;
  void propose(const NavigatorDropProbe& probe);
  void release(const QString& rowId);
  void drop(const NavigatorDragPayload& payload);

  // A row's drag source, starting and ending drags here.
  NavigatorRowDrag rowDrag(const NavigatorDragPayload& payload, const QString& label);
  // A row's drop handler; `row` gives the row as listed now (none once it has gone).
  NavigatorReorderDropDelegate delegateFor(const QString& rowId, double height,
                                           std::function<std::optional<NavigatorRow>()> row);

 Q_SIGNALS:
  void slotChanged();

 private:
  void setSlot(const std::optional<NavigatorDropSlot>& slot);
  NavigatorDropRules::Accepts acceptsDragged() const;

  Inputs inputs_;
  NavigatorDragState dragging_ = std::make_shared<std::optional<NavigatorDragPayload>>();
  std::optional<NavigatorDropSlot> slot_;
  int slotWrites_ = 0;
  QTimer reset_;
  QTimer release_;
  QString releaseRowId_;
};
