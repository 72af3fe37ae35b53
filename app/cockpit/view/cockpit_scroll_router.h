// Where a wheel over the cockpit window goes: to the grid (the outermost scroll area under the
// pointer, else the window's largest) while Alt is held or the option-scroll overlay shows, and
// otherwise on to the terminal under the pointer, which lets that one wheel through to its
// program. A gesture that the grid took stays the grid's until it ends. Main thread only.
#pragma once

#include <QPointer>
#include <functional>

class CockpitStore;
class QAbstractScrollArea;
class QWheelEvent;
class QWidget;

class CockpitScrollRouter {
 public:
  explicit CockpitScrollRouter(CockpitStore* store);

  // A wheel event that `hit` (a widget of `window`) is to receive; true when the grid took it.
  bool handle(const QWheelEvent& event, QWidget* hit, QWidget* window);

  // The wheel's vertical steps in eighths of a degree. With Alt, Qt's X11 plugin reports the
  // vertical wheel as horizontal: that delta is swapped back.
  static int verticalDelta(const QWheelEvent& event);
  // Moves the area's vertical scroll bar by the wheel, as an unmodified wheel would.
  static void scrollBy(QAbstractScrollArea* area, const QWheelEvent& event);
  // The outermost scroll area that holds `hit`; none when none does.
  static QAbstractScrollArea* gridUnder(QWidget* hit);
  // The largest scroll area of the window that lies in no other; the earlier on a tie.
  static QAbstractScrollArea* mainGrid(QWidget* window);

  // Whether Alt is down now on the system (not in the event).
  std::function<bool()> altHeld;

 private:
  bool gridWanted(const QWheelEvent& event) const;
  static void passToTerminal(QWidget* hit);

  QPointer<CockpitStore> store_;
  QPointer<QAbstractScrollArea> gestureGrid_;  // the grid that owns the gesture in progress
};
