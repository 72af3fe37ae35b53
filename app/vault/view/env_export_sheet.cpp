#include "vault/view/env_export_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "kit/background_call.h"
#include "kit/debug_log.h"
#include "kit/export_file_writer.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/toaster.h"
#include "vault/env_vault_portable.h"
#include "vault/env_vault_unlock.h"
#include "vault/view/vault_file_chooser.h"
#include "vault/view/vault_sheet_parts.h"

EnvExportSheet::EnvExportSheet(EnvVault vault, EnvVaultUnlock& unlock, VaultFileChooser& chooser, QWidget* parent)
    : QDialog(parent), vault_(std::move(vault)), unlock_(unlock), chooser_(chooser) {
  setWindowModality(Qt::WindowModal);
  setFixedWidth(460);
  auto* layout = VaultSheetParts::column(this);
  layout->addWidget(VaultSheetParts::title(printfFormat(localized(QStringLiteral("Vault Export Title")), {vault_.name}), this));

  auto* modes = new QHBoxLayout;
  encrypted_ = new QRadioButton(localized(QStringLiteral("Vault Export Encrypted")), this);
  plain_ = new QRadioButton(localized(QStringLiteral("Vault Export Plain")), this);
  encrypted_->setChecked(true);
  modes->addWidget(encrypted_);
  modes->addWidget(plain_);
  modes->addStretch();
  layout->addLayout(modes);

  encryptedForm_ = new QWidget(this);
  auto* form = new QVBoxLayout(encryptedForm_);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(8);
  form->addWidget(VaultSheetParts::note(localized(QStringLiteral("Vault Export Encrypted Help")), encryptedForm_));
  senha_ = VaultSheetParts::secureField(localized(QStringLiteral("Vault Export Passphrase")), encryptedForm_);
  confirmacao_ = VaultSheetParts::secureField(localized(QStringLiteral("Vault Export Passphrase Confirm")), encryptedForm_);
  form->addWidget(senha_);
  form->addWidget(confirmacao_);
  mismatch_ = VaultSheetParts::errorLabel(encryptedForm_);
  mismatch_->setText(localized(QStringLiteral("Vault Export Passphrase Mismatch")));
  form->addWidget(mismatch_);
  form->addWidget(VaultSheetParts::note(localized(QStringLiteral("Vault Export No Recovery")), encryptedForm_));
  layout->addWidget(encryptedForm_);

  plainWarning_ = VaultSheetParts::note(localized(QStringLiteral("Vault Export Plain Warning")), this);
  plainWarning_->setObjectName(QStringLiteral("plainWarning"));
  layout->addWidget(plainWarning_);

  error_ = VaultSheetParts::errorLabel(this);
  layout->addWidget(error_);
  cancel_ = new QPushButton(localized(QStringLiteral("Cancel")), this);
  export_ = new QPushButton(localized(QStringLiteral("Vault Export Button")), this);
  layout->addLayout(VaultSheetParts::buttonRow(cancel_, export_));

  connect(encrypted_, &QRadioButton::toggled, this, [this](bool on) { setModo(on ? Modo::cifrado : Modo::claro); });
  connect(senha_, &QLineEdit::textChanged, this, &EnvExportSheet::refresh);
  connect(confirmacao_, &QLineEdit::textChanged, this, &EnvExportSheet::refresh);
  connect(export_, &QPushButton::clicked, this, &EnvExportSheet::exportar);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  refresh();
}

void EnvExportSheet::setModo(Modo modo) {
  modo_ = modo;
  (modo == Modo::cifrado ? encrypted_ : plain_)->setChecked(true);
  refresh();
}

void EnvExportSheet::keyPressEvent(QKeyEvent* event) {
  // Return never exports; Escape cancels, also while busy.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

bool EnvExportSheet::senhaValida() const { return !senha_->text().isEmpty() && senha_->text() == confirmacao_->text(); }

void EnvExportSheet::refresh() {
  const bool encrypted = modo_ == Modo::cifrado;
  encryptedForm_->setVisible(encrypted);
  plainWarning_->setVisible(!encrypted);
  mismatch_->setVisible(!senha_->text().isEmpty() && !confirmacao_->text().isEmpty() && senha_->text() != confirmacao_->text());
  for (QWidget* control : {static_cast<QWidget*>(encrypted_), static_cast<QWidget*>(plain_), static_cast<QWidget*>(senha_),
                           static_cast<QWidget*>(confirmacao_)})
    control->setEnabled(!busy_);
  export_->setEnabled(!busy_ && (!encrypted || senhaValida()));
}

void EnvExportSheet::setBusy(bool busy) {
  busy_ = busy;
  refresh();
}

void EnvExportSheet::fail(const QString& text) {
  error_->setText(text);
  error_->show();
}

void EnvExportSheet::exportar() {
  if (busy_) return;
  if (modo_ == Modo::cifrado) return chooseAndWrite();
  QPointer<EnvExportSheet> self(this);
  unlock_.unlock([self](bool allowed) {
    if (!self) return;
    if (!allowed) return self->fail(self->unlock_.lastError().value_or(localized(QStringLiteral("Vault Unlock Failed"))));
    self->chooseAndWrite();
  });
}

void EnvExportSheet::chooseAndWrite() {
  const bool encrypted = modo_ == Modo::cifrado;
  const QString name = EnvVaultPortable::proposedFileName(vault_.id, encrypted ? QStringLiteral("zbvault") : QStringLiteral("env"));
  QPointer<EnvExportSheet> self(this);
  setBusy(true);
  chooser_.chooseSaveLocation(this, name, [self, encrypted](const std::optional<QString>& path) {
    if (!self) return;
    if (!path) return self->setBusy(false);
    if (!encrypted) return self->write(*path, EnvVaultPortable::envFile(self->vault_).toUtf8());
    using Sealed = EnvVaultPortable::Result<QByteArray>;
    BackgroundCall::run<Sealed>(
        self, [vault = self->vault_, passphrase = self->senha_->text()] { return EnvVaultPortable::exportVault(vault, passphrase); },
        [self, path = *path](Sealed sealed) {
          if (std::holds_alternative<EnvVaultPortable::Failure>(sealed)) {
            self->setBusy(false);
            return self->fail(localized(QStringLiteral("Vault Export Failed")));
          }
          self->write(path, std::get<QByteArray>(sealed));
        });
  });
}

void EnvExportSheet::write(const QString& path, const QByteArray& bytes) {
  setBusy(false);
  // Mode 0600 from the first byte: the plain form holds secrets in the clear.
  if (!ExportFileWriter::write(path, bytes, ExportFileWriter::kPrivateMode))
    return fail(localized(QStringLiteral("Vault Export Failed")));
  DebugLog::event(QStringLiteral("vault_exported"),
                  {{QStringLiteral("cofre"), vault_.id},
                   {QStringLiteral("modo"), modo_ == Modo::claro ? QStringLiteral("texto plano") : QStringLiteral("cifrado")},
                   {QStringLiteral("chaves"), QString::number(vault_.enabledVars().size())}});
  Toaster::shared().show(localized(QStringLiteral("Vault Exported")), Toaster::Style::success);
  accept();
}
