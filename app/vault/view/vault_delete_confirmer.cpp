#include "vault/view/vault_delete_confirmer.h"

#include <QPushButton>

#include "kit/localization_manager.h"
#include "kit/widgets/confirmation_sheet.h"

void DialogVaultDeleteConfirmer::confirm(QWidget* parent, const QString& vaultName, std::function<void(bool)> answer) {
  auto* box = ConfirmationSheet::question(parent, localized(QStringLiteral("Vault Delete Confirm Title")),
                                          printfFormat(localized(QStringLiteral("Vault Delete Confirm Body")), {vaultName}));
  box->setObjectName(QStringLiteral("vaultDeleteConfirmation"));
  QPushButton* remove = box->addButton(localized(QStringLiteral("Vault Delete")), ConfirmationSheet::Role::destructive);
  // Cancel is the default: Return, like Escape, keeps the vault.
  box->setDefaultButton(box->addButton(localized(QStringLiteral("Cancel")), ConfirmationSheet::Role::reject));
  QObject::connect(box, &QDialog::finished, box, [box, remove, answer = std::move(answer)] { answer(box->clickedButton() == remove); });
  box->open();
}
