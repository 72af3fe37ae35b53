// Whether a compositing manager runs on the X display: an owner of the _NET_WM_CM_S<screen>
// selection, followed through XFixes selection notices as compositors come and go. Without an X
// display (offscreen, Wayland) there is none. Without one, translucent windows show black, so the
// panels that blend shape themselves to what they draw instead.
#pragma once

#include <QObject>

class QSocketNotifier;

class CompositorWatch : public QObject {
  Q_OBJECT
 public:
  // The process-wide watch of the default screen, made on first use (main thread).
  static CompositorWatch& shared();

  bool isActive() const { return active_; }

 Q_SIGNALS:
  void activeChanged(bool active);

 private:
  CompositorWatch();
  ~CompositorWatch() override;
  void readEvents();
  void setActive(bool active);

  void* display_ = nullptr;  // Display*, kept opaque so this header pulls in no X11
  unsigned long selection_ = 0;
  int xfixesEventBase_ = 0;
  QSocketNotifier* notifier_ = nullptr;
  bool active_ = false;
};
