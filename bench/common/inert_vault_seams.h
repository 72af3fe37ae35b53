// Vault window seams for the benches: no owner check is available, and every file chooser and
// delete confirmation is cancelled, so nothing waits on a person.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/auth/device_owner_auth.h"
#include "vault/view/vault_delete_confirmer.h"
#include "vault/view/vault_file_chooser.h"

namespace benchvault {

class NoAuth : public DeviceOwnerAuth {
 public:
  Availability availability() override { return {false, std::nullopt}; }
  void authenticate(const QString&, Completion done) override { done(false, std::nullopt); }
};

class NoChooser : public VaultFileChooser {
 public:
  void chooseSaveLocation(QWidget*, const QString&, Answer answer) override { answer(std::nullopt); }
  void chooseFileToOpen(QWidget*, Answer answer) override { answer(std::nullopt); }
  void chooseEnvFile(QWidget*, Answer answer) override { answer(std::nullopt); }
};

class NoConfirmer : public VaultDeleteConfirmer {
 public:
  void confirm(QWidget*, const QString&, std::function<void(bool)> answer) override { answer(false); }
};

}  // namespace benchvault
