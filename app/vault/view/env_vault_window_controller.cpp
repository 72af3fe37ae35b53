#include "vault/view/env_vault_window_controller.h"

#include <QCursor>
#include <QPointer>
#include <QTimer>

#include "vault/view/env_vault_view.h"
#include "vault/view/env_vault_window.h"
#include "vault/view/pam_device_owner_auth.h"
#include "vault/view/vault_delete_confirmer.h"
#include "vault/view/vault_file_chooser.h"

EnvVaultWindowController& EnvVaultWindowController::shared() {
  static auto* controller = new EnvVaultWindowController;
  return *controller;
}

EnvVaultWindowController::EnvVaultWindowController()
    : auth_(std::make_unique<PamDeviceOwnerAuth>()),
      chooser_(std::make_unique<DialogVaultFileChooser>()),
      confirmer_(std::make_unique<DialogVaultDeleteConfirmer>()) {}

EnvVaultWindowController::~EnvVaultWindowController() = default;

void EnvVaultWindowController::show(EnvVaultStore& store) {
  if (!window_) {
    window_ = new EnvVaultWindow(new EnvVaultView(store, *auth_, *chooser_, *confirmer_));
    auth_->setParentWindow(window_);
  }
  window_->show();
  window_->centerOnScreenAt(QCursor::pos());
  bringForward();
  // Again on the next turn: a window manager may hand focus back while the click that opened it
  // is still being delivered.
  QPointer<EnvVaultWindow> window(window_);
  QTimer::singleShot(0, window_, [this, window] {
    if (window) bringForward();
  });
}

void EnvVaultWindowController::bringForward() {
  window_->raise();
  window_->activateWindow();
}
