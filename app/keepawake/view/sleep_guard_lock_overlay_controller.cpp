#include "keepawake/view/sleep_guard_lock_overlay_controller.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "keepawake/view/sleep_guard_lock_overlay_view.h"
#include "kit/widgets/floating_panel.h"
#include "keepawake/power_hold_coordinator.h"

SleepGuardLockOverlayController::SleepGuardLockOverlayController(QObject* parent) : QObject(parent) {}

SleepGuardLockOverlayController::~SleepGuardLockOverlayController() {
  for (const auto& observer : screenObservers_) disconnect(observer);
  qDeleteAll(panels_);
}

void SleepGuardLockOverlayController::install(PowerHoldCoordinator& coordinator) {
  auto previous = coordinator.onLockChanged;
  QPointer<SleepGuardLockOverlayController> self(this);
  coordinator.onLockChanged = [previous, self](bool locked) {
    if (previous) previous(locked);
    if (self) self->setVisible(locked);
  };
  if (auto* app = qGuiApp) {
    screenObservers_ << connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
      watchScreen(screen);
      screensChanged();
    });
    screenObservers_ << connect(app, &QGuiApplication::screenRemoved, this,
                                &SleepGuardLockOverlayController::screensChanged);
    for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
  }
  if (coordinator.isLocked()) setVisible(true);
}

void SleepGuardLockOverlayController::watchScreen(QScreen* screen) {
  screenObservers_ << connect(screen, &QScreen::geometryChanged, this, &SleepGuardLockOverlayController::screensChanged);
}

void SleepGuardLockOverlayController::screensChanged() {
  if (visible_) show();
}

void SleepGuardLockOverlayController::setVisible(bool visible) {
  if (visible == visible_) {
    if (visible) show();
    return;
  }
  visible_ = visible;
  if (visible) {
    show();
  } else {
    for (SleepGuardLockOverlayView* panel : std::as_const(panels_)) FloatingPanel::orderOut(panel);
  }
}

void SleepGuardLockOverlayController::show() {
  synchronisePanels();
  for (SleepGuardLockOverlayView* panel : std::as_const(panels_)) FloatingPanel::orderFront(panel);
}

void SleepGuardLockOverlayController::synchronisePanels() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (auto it = panels_.begin(); it != panels_.end();) {
    if (screens.contains(it.key())) {
      ++it;
      continue;
    }
    FloatingPanel::orderOut(it.value());
    delete it.value();
    it = panels_.erase(it);
  }
  for (QScreen* screen : screens) {
    SleepGuardLockOverlayView*& panel = panels_[screen];
    if (!panel) {
      panel = new SleepGuardLockOverlayView;
      panel->setScreen(screen);
    }
    panel->setGeometry(screen->geometry());
    panel->update();
  }
}
