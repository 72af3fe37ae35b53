// The vault window's factory of the sync sheet: a sheet over the app's sync engine, with the
// login password as its owner gate and the toolkit's folder dialog. Answers none while the
// engine is not made (a window in a test). Main thread.
#pragma once

#include "vault/view/vault_sheet_factories.h"

namespace VaultSyncSheetFactory {

VaultSheetFactory make();

}  // namespace VaultSyncSheetFactory
