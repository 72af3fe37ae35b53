#include "phone/view/mobile_pairing_window_controller.h"

#include "phone/view/mobile_pairing_window.h"

MobilePairingWindowController::MobilePairingWindowController(QObject* parent) : QObject(parent) {}

MobilePairingWindowController::~MobilePairingWindowController() { delete window_.data(); }

MobilePairingWindow* MobilePairingWindowController::window() const { return window_.data(); }

void MobilePairingWindowController::show(MobileServer* server, std::function<bool()> isEnabled,
                                         std::function<void(bool)> setEnabled) {
  if (!window_) {
    window_ = new MobilePairingWindow(server, std::move(isEnabled), std::move(setEnabled));
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->resize(380, 180);
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}
