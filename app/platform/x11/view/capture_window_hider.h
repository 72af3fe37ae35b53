// Takes the app's own windows off the screen for the length of a screenshot. X11 cannot leave one
// client out of a grab, so every visible top-level window of ours that is not kept is hidden and,
// after the grab, shown again without taking the focus, and, once the window manager manages it
// again, stacked back below the windows of other programs that lay above it (a window shown anew
// is put on top of them all). The tray icon's window stays: it belongs to the tray host's panel.
// Main thread only.
#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/x11/x11_stacking.h"

class CaptureWindowHider {
 public:
  // `hideAllBut` on a hider of its own, and the call that restores what it hid: empty when it hid
  // nothing. The capture service's window hider (CaptureService::setWindowHider).
  static std::function<void()> hideForCapture(const QSet<quint64>& keep);

  // Hides every visible top-level window whose id (winId) is not in `keep`, but the tray icon's;
  // waits until the server has processed the unmaps.
  void hideAllBut(const QSet<quint64>& keep);
  // Shows again, without activating, each window this hider hid that is still hidden; their places
  // in the stacking come back later, within two seconds.
  void restore();
  qsizetype hiddenCount() const { return hidden_.size(); }

 private:
  struct Hidden {
    QPointer<QWidget> window;
    bool showedWithoutActivating = false;
    std::vector<X11Stacking::WindowId> wereAbove;  // managed windows above it, lowest first
  };
  QList<Hidden> hidden_;
};
