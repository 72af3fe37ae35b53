#include "vault/view/env_vault_open_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/background_call.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "vault/env_vault_portable.h"
#include "vault/env_vault_store.h"
#include "vault/view/vault_sheet_parts.h"

EnvVaultOpenSheet::EnvVaultOpenSheet(EnvVaultStore& store, const QString& fileName, QByteArray data,
                                     std::function<void(const EnvVault&)> onImported, QWidget* parent)
    : QDialog(parent), store_(store), data_(std::move(data)), onImported_(std::move(onImported)) {
  setWindowModality(Qt::WindowModal);
  setFixedWidth(440);
  auto* layout = VaultSheetParts::column(this);
  layout->addWidget(VaultSheetParts::title(localized(QStringLiteral("Vault Open Title")), this));
  layout->addWidget(VaultSheetParts::fileRow(fileName, this));
  passphrase_ = VaultSheetParts::secureField(localized(QStringLiteral("Vault Export Passphrase")), this);
  layout->addWidget(passphrase_);
  layout->addWidget(VaultSheetParts::note(localized(QStringLiteral("Vault Open Help")), this));
  error_ = VaultSheetParts::errorLabel(this);
  layout->addWidget(error_);
  cancel_ = new QPushButton(localized(QStringLiteral("Cancel")), this);
  open_ = new QPushButton(localized(QStringLiteral("Vault Open Button")), this);
  layout->addLayout(VaultSheetParts::buttonRow(cancel_, open_));
  open_->setEnabled(false);
  connect(passphrase_, &QLineEdit::textChanged, this, [this] { setBusy(busy_); });
  connect(passphrase_, &QLineEdit::returnPressed, this, &EnvVaultOpenSheet::abrir);
  connect(open_, &QPushButton::clicked, this, &EnvVaultOpenSheet::abrir);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void EnvVaultOpenSheet::keyPressEvent(QKeyEvent* event) {
  // Return belongs to the passphrase field; Escape cancels, also while busy.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

void EnvVaultOpenSheet::abrir() {
  const QString passphrase = passphrase_->text();
  if (busy_ || passphrase.isEmpty()) return;
  setBusy(true);
  using Opened = EnvVaultPortable::Result<EnvVault>;
  BackgroundCall::run<Opened>(
      this, [data = data_, passphrase] { return EnvVaultPortable::open(data, passphrase); },
      [this](Opened opened) {
        setBusy(false);
        if (const auto* failure = std::get_if<EnvVaultPortable::Failure>(&opened)) {
          showError(*failure == EnvVaultPortable::Failure::unreadable ? QStringLiteral("Vault Open Not A Vault")
                                                                      : QStringLiteral("Vault Open Wrong Passphrase"));
          return;
        }
        // A file from elsewhere never joins every card's environment on its own.
        EnvVault vault = std::get<EnvVault>(std::move(opened));
        vault.isGlobal = false;
        const EnvVault stored = store_.importVault(vault);
        if (onImported_) onImported_(stored);
        Toaster::shared().show(printfFormat(localized(QStringLiteral("Vault Imported")), {stored.name}), Toaster::Style::success);
        accept();
      });
}

void EnvVaultOpenSheet::setBusy(bool busy) {
  busy_ = busy;
  passphrase_->setEnabled(!busy);
  open_->setEnabled(!busy && !passphrase_->text().isEmpty());
}

void EnvVaultOpenSheet::showError(const QString& key) {
  error_->setText(localized(key));
  error_->show();
}
