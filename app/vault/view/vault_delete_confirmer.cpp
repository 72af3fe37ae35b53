#include "vault/view/vault_delete_confirmer.h"

#include <QMessageBox>
#include <QPushButton>

#include "kit/localization_manager.h"

void DialogVaultDeleteConfirmer::confirm(QWidget* parent, const QString& vaultName, std::function<void(bool)> answer) {
  auto* box = new QMessageBox(QMessageBox::Warning, localized(QStringLiteral("Vault Delete Confirm Title")),
                              printfFormat(localized(QStringLiteral("Vault Delete Confirm Body")), {vaultName}), QMessageBox::NoButton,
                              parent);
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  QPushButton* remove = box->addButton(localized(QStringLiteral("Vault Delete")), QMessageBox::DestructiveRole);
  box->addButton(localized(QStringLiteral("Cancel")), QMessageBox::RejectRole);
  QObject::connect(box, &QMessageBox::finished, box, [box, remove, answer = std::move(answer)] { answer(box->clickedButton() == remove); });
  box->open();
}
