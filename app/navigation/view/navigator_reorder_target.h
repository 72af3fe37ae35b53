// Makes one navigator row a reorder drop target: it takes text drops through its drop delegate
// and draws the insertion line while the sidebar's current slot names this row, a 2-point accent
// capsule inset 4 points at each side, on the row's top or bottom edge moved 1.5 points outwards
// so that it sits on the boundary between rows. The line lives in the row's parent, above the
// rows, and lets the pointer through. Only a drag of this process carrying the dragged payload's
// own text is answered; any other is refused and releases the row.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "navigation/navigator_drop_slot.h"
#include "navigation/navigator_reorder_drop_delegate.h"

class QDropEvent;
class QWidget;

class NavigatorReorderTarget : public QObject {
  Q_OBJECT
 public:
  NavigatorReorderTarget(QWidget* row, NavigatorReorderDropDelegate delegate);
  ~NavigatorReorderTarget() override;

  void setSlot(const std::optional<NavigatorDropSlot>& slot);
  void setDelegate(NavigatorReorderDropDelegate delegate);
  const NavigatorReorderDropDelegate& delegate() const { return delegate_; }
  // Whether a drag event comes from a drag of this process: by default, it has a source object
  // (a drag from another program has none). Offscreen tests, which cannot start a platform drag,
  // name their synthetic events so.
  std::function<bool(const QDropEvent&)> fromThisProcess;
  bool drawsLine() const;
  // The line's rectangle in the row's parent; empty while none is drawn.
  QRect lineGeometry() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeLine();
  bool takes(const QDropEvent& event) const;
  bool refuse(QDropEvent& event) const;

  QWidget* row_;
  NavigatorReorderDropDelegate delegate_;
  std::optional<NavigatorDropSlot> slot_;
  QPointer<QWidget> line_;
};
