#include "platform/x11/view/capture_window_hider.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "kit/widgets/floating_panel.h"
#include "platform/x11/view/tray_icon_window.h"
#include "platform/x11/x11_calls.h"

#include <X11/Xlib.h>

namespace {

// The windows above `window` in `stacking` (bottom to top), lowest first, less those in `leaving`.
std::vector<X11Stacking::WindowId> windowsAbove(X11Stacking::WindowId window,
                                                const std::vector<X11Stacking::WindowId>& stacking,
                                                const QSet<quint64>& leaving) {
  std::vector<X11Stacking::WindowId> above;
  const auto at = std::find(stacking.begin(), stacking.end(), window);
  if (at == stacking.end()) return above;
  for (auto it = at + 1; it != stacking.end(); ++it)
    if (!leaving.contains(*it)) above.push_back(*it);
  return above;
}

struct StackingReturn {
  X11Stacking::WindowId window = 0;
  std::vector<X11Stacking::WindowId> wereAbove;
  int calmPolls = 0;  // polls that found it managed and where it was
};

// The window manager manages a shown window some time after the map: each window is looked for
// every 25 ms, for two seconds at most, and stacked back once it is managed on top; one seen
// managed where it was for four polls in a row is left alone.
void returnToStacking(std::vector<StackingReturn> windows) {
  if (windows.empty()) return;
  auto* timer = new QTimer(qApp);
  auto left = std::make_shared<std::vector<StackingReturn>>(std::move(windows));
  auto polls = std::make_shared<int>(0);
  timer->setInterval(25);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, left, polls] {
    const std::vector<X11Stacking::WindowId> stacking = X11Stacking::clientsBottomToTop();
    for (auto it = left->begin(); it != left->end();) {
      const bool managed = std::find(stacking.begin(), stacking.end(), it->window) != stacking.end();
      if (const auto sibling = X11Stacking::siblingToGoBelow(it->window, it->wereAbove, stacking)) {
        X11Stacking::restackBelow(it->window, *sibling);
        it = left->erase(it);
      } else if (managed && ++it->calmPolls >= 4) {
        it = left->erase(it);
      } else {
        ++it;
      }
    }
    if (left->empty() || ++*polls >= 80) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

}  // namespace

std::function<void()> CaptureWindowHider::hideForCapture(const QSet<quint64>& keep) {
  auto hider = std::make_shared<CaptureWindowHider>();
  hider->hideAllBut(keep);
  if (hider->hiddenCount() == 0) return {};
  return [hider] { hider->restore(); };
}

void CaptureWindowHider::hideAllBut(const QSet<quint64>& keep) {
  QList<QWidget*> leaving;
  QSet<quint64> leavingIds;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window->windowType() == Qt::Desktop) continue;
    // The tray icon lies inside the tray host's panel, which the grab shows as it is. Hidden, the
    // host shrinks the icon's place to a pixel and keeps it so when the icon is shown again.
    if (TrayIconWindow::isTrayIcon(window)) continue;
    if (window->internalWinId() && keep.contains(static_cast<quint64>(window->internalWinId()))) continue;
    leaving.append(window);
    leavingIds.insert(static_cast<quint64>(window->internalWinId()));
  }
  const std::vector<X11Stacking::WindowId> stacking = leaving.isEmpty() ? std::vector<X11Stacking::WindowId>{}
                                                                        : X11Stacking::clientsBottomToTop();
  for (QWidget* window : leaving) {
    hidden_.append({window, window->testAttribute(Qt::WA_ShowWithoutActivating),
                    windowsAbove(static_cast<quint64>(window->internalWinId()), stacking, leavingIds)});
    window->hide();
  }
  // Qt flushes its unmaps on its own connection; the round trip makes sure the server took them.
  QGuiApplication::sync();
  if (Display* display = X11Calls::qtDisplay()) XSync(display, False);
}

void CaptureWindowHider::restore() {
  std::vector<StackingReturn> returning;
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
    // Panels kept on top stay there; a plain window goes back below what lay above it.
    if (!(window->windowFlags() & Qt::WindowStaysOnTopHint) && !entry.wereAbove.empty())
      returning.push_back({static_cast<quint64>(window->internalWinId()), entry.wereAbove});
  }
  hidden_.clear();
  returnToStacking(std::move(returning));
}
