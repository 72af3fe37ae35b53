#include "vault/view/vault_sync_sheet_factory.h"

#include <QDialog>

#include "vault/sync/vault_sync_control.h"
#include "vault/view/pam_device_owner_auth.h"
#include "vault/view/vault_sync_folder_chooser.h"
#include "vault/view/vault_sync_sheet.h"

namespace VaultSyncSheetFactory {

VaultSheetFactory make() {
  return [](const VaultSheetRequest& request) -> QDialog* {
    VaultSyncEngine* engine = VaultSyncEngine::sharedIfMade();
    if (!engine) return nullptr;
    // Both live as long as the process, as the vault window does.
    static auto* auth = new PamDeviceOwnerAuth;
    static auto* chooser = new DialogVaultSyncFolderChooser;
    auth->setParentWindow(request.parent ? request.parent->window() : nullptr);
    auto* control = new EngineSyncControl(*engine);
    auto* sheet = new VaultSyncSheet(*control, *auth, *chooser, request.parent);
    // The control goes with the sheet, after the sheet's own widgets.
    control->setParent(sheet);
    return sheet;
  };
}

}  // namespace VaultSyncSheetFactory
