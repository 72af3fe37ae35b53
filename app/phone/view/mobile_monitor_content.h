// What the embedded monitor panel shows below its header: the phone page in a web view. The
// panel and its controller see only this; the web engine's own types stay in its implementation
// (mobile_monitor_web_engine.cpp), so a build without the engine still builds the panel.
// Main thread only.
#pragma once

#include <QUrl>

class QWidget;

class MobileMonitorContent {
 public:
  virtual ~MobileMonitorContent() = default;
  // The view to place in the panel; owned by the panel once placed.
  virtual QWidget* widget() = 0;
  // Loads `url` unless it is the address last loaded (the page then keeps its state).
  virtual void load(const QUrl& url) = 0;
  // A frozen page runs no script and no timers and makes no requests until it is thawed.
  virtual void setFrozen(bool frozen) = 0;
};
