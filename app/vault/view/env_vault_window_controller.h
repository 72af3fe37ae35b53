// The one vault window of the process, made on the first show and kept after it closes. Setup
// requests for the OpenRouter and gateway sheets bump their intents on the next turn. It holds the
// factories of the sheets other features build and hands them to the window's view.
#pragma once

#include <functional>
#include <memory>

#include "vault/view/vault_sheet_factories.h"

class EnvVaultStore;
class EnvVaultWindow;
class PamDeviceOwnerAuth;
class DialogVaultFileChooser;
class DialogVaultDeleteConfirmer;

class EnvVaultWindowController {
 public:
  static EnvVaultWindowController& shared();
  ~EnvVaultWindowController();

  // Makes the window on the first call (later calls ignore `store`), centres it on the screen
  // under the pointer and brings it to the front with the keyboard focus.
  void show(EnvVaultStore& store);
  // Shows the window, then on the next turn asks it for the gateway or the OpenRouter setup sheet.
  void showGatewaySetup(EnvVaultStore& store);
  void showOpenRouterSetup(EnvVaultStore& store);

  // The factory of the sheets of `kind`, for the window made now and every later one.
  void setSheetFactory(VaultSheetKind kind, VaultSheetFactory factory);

  EnvVaultWindow* window() const { return window_; }

 private:
  EnvVaultWindowController();
  void bringForward();
  void showThen(EnvVaultStore& store, std::function<void()> request);

  std::unique_ptr<PamDeviceOwnerAuth> auth_;
  std::unique_ptr<DialogVaultFileChooser> chooser_;
  std::unique_ptr<DialogVaultDeleteConfirmer> confirmer_;
  VaultSheetFactories factories_;
  EnvVaultWindow* window_ = nullptr;
};
