#include "platform/x11/view/capture_window_hider.h"

#include <QApplication>
#include <QGuiApplication>
#include <memory>

#include "kit/widgets/floating_panel.h"

#include <X11/Xlib.h>

namespace {

Display* hiderDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

}  // namespace

std::function<void()> CaptureWindowHider::hideForCapture(const QSet<quint64>& keep) {
  auto hider = std::make_shared<CaptureWindowHider>();
  hider->hideAllBut(keep);
  if (hider->hiddenCount() == 0) return {};
  return [hider] { hider->restore(); };
}

void CaptureWindowHider::hideAllBut(const QSet<quint64>& keep) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window->windowType() == Qt::Desktop) continue;
    if (window->internalWinId() && keep.contains(static_cast<quint64>(window->internalWinId()))) continue;
    hidden_.append({window, window->testAttribute(Qt::WA_ShowWithoutActivating)});
    window->hide();
  }
  // Qt flushes its unmaps on its own connection; the round trip makes sure the server took them.
  QGuiApplication::sync();
  if (Display* display = hiderDisplay()) XSync(display, False);
}

void CaptureWindowHider::restore() {
  for (const Hidden& entry : hidden_) {
    QWidget* window = entry.window;
    if (!window || window->isVisible()) continue;
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    // A floating panel gets its sticky state back, which the window manager dropped on hiding.
    if (window->windowFlags() & Qt::WindowStaysOnTopHint)
      FloatingPanel::orderFront(window);
    else
      window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, entry.showedWithoutActivating);
  }
  hidden_.clear();
}
