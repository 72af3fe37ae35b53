#include "settings/view/onboarding/wizard_window_controller.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"
#include "settings/onboarding/wizard_flow.h"
#include "settings/permissions_center.h"
#include "settings/view/onboarding/wizard_frame.h"
#include "settings/view/onboarding/wizard_window.h"

WizardWindowController::WizardWindowController(QObject* parent) : QObject(parent) {}

WizardWindowController::~WizardWindowController() {
  if (window_) window_->onClose = nullptr;
  delete window_;
}

WizardWindow* WizardWindowController::window() const { return window_; }

WizardFrame* WizardWindowController::frame() const { return frame_; }

void WizardWindowController::show(Parts parts) {
  if (parts.steps.center) parts.steps.center->refresh();
  if (!window_) build(std::move(parts));
  DockPresence::acquire(DockPresence::Holder::wizardWindow);
  bringForward();
}

void WizardWindowController::build(Parts parts) {
  auto* window = new WizardWindow;
  window->setWindowTitle(localized(QStringLiteral("Wizard Window Title")));
  flow_ = new WizardFlow(window);
  parts.steps.raiseWizard = [window = QPointer<WizardWindow>(window)] {
    if (!window) return;
    window->raise();
    window->activateWindow();
  };
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  frame_ = new WizardFrame(*flow_, std::move(parts.steps), window);
  layout->addWidget(frame_);
  window->setFixedSize(WizardFrame::kWidth, WizardFrame::kHeight);
  frame_->onFinish = [window = QPointer<WizardWindow>(window)] {
    if (window) window->close();
  };
  window->onClose = [complete = std::move(parts.completeOnboarding)] {
    if (complete) complete();
    DockPresence::release(DockPresence::Holder::wizardWindow);
  };
  ++closeObservers_;
  window_ = window;
  place();
}

// Centred on the first screen's work area by the window's frame; with no screen listed the
// window manager places it.
void WizardWindowController::place() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return;
  const QRect area = screens.first()->availableGeometry();
  const QSize frame = window_->frameGeometry().size();
  window_->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

void WizardWindowController::bringForward() {
  const bool firstShow = !window_->isVisible() && !window_->testAttribute(Qt::WA_WState_ExplicitShowHide);
  window_->show();
  window_->raise();
  window_->activateWindow();
  // Once the window manager has mapped it (and framed it), the window is centred by its real
  // frame and takes the keyboard focus again.
  QTimer::singleShot(0, window_, [this, firstShow, window = window_] {
    if (!window) return;
    if (firstShow) place();
    window->raise();
    window->activateWindow();
    window->setFocus(Qt::ActiveWindowFocusReason);
  });
}
