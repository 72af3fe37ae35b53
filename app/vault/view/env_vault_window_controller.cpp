#include "vault/view/env_vault_window_controller.h"

#include <QCursor>
#include <QPointer>
#include <QTimer>

#include "gateways/gateway_setup_intent.h"
#include "gateways/open_router_setup_intent.h"
#include "vault/sync/vault_sync_engine.h"
#include "vault/view/env_vault_view.h"
#include "vault/view/env_vault_window.h"
#include "vault/view/pam_device_owner_auth.h"
#include "vault/view/vault_delete_confirmer.h"
#include "vault/view/vault_file_chooser.h"
#include "vault/view/vault_sync_button.h"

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
    auto* view = new EnvVaultView(store, *auth_, *chooser_, *confirmer_);
    view->setSheetFactories(factories_);
    // The app makes the sync engine at launch; a window made without it shows sync as off.
    if (VaultSyncEngine* engine = VaultSyncEngine::sharedIfMade()) view->syncButton()->follow(*engine);
    window_ = new EnvVaultWindow(view);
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

void EnvVaultWindowController::showThen(EnvVaultStore& store, std::function<void()> request) {
  show(store);
  QTimer::singleShot(0, window_, std::move(request));
}

void EnvVaultWindowController::showGatewaySetup(EnvVaultStore& store) {
  showThen(store, [] { GatewaySetupIntent::shared().request(); });
}

void EnvVaultWindowController::showOpenRouterSetup(EnvVaultStore& store) {
  showThen(store, [] { OpenRouterSetupIntent::shared().request(); });
}

void EnvVaultWindowController::setSheetFactory(VaultSheetKind kind, VaultSheetFactory factory) {
  factories_.set(kind, std::move(factory));
  if (window_) window_->view()->setSheetFactories(factories_);
}

void EnvVaultWindowController::bringForward() {
  window_->raise();
  window_->activateWindow();
}
