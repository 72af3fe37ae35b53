#include "vault/view/vault_file_chooser.h"

#include <QDir>
#include <QFileDialog>

#include "kit/widgets/control_log.h"
#include "kit/widgets/sheet_layout.h"

namespace {

void openDialog(QFileDialog* dialog, VaultFileChooser::Answer answer) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  SheetLayout::theme(dialog);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
    const QStringList files = dialog->selectedFiles();
    answer(result == QDialog::Accepted && !files.isEmpty() ? std::optional<QString>(files.first()) : std::nullopt);
  });
  dialog->open();
  // A desktop test types the path into the dialog once it is up.
  ControlLog::whenLaidOut(dialog, QStringLiteral("vault_file_dialog_shown"), {});
}

}  // namespace

void DialogVaultFileChooser::chooseSaveLocation(QWidget* parent, const QString& fileName, Answer answer) {
  auto* dialog = new QFileDialog(parent, QString(), QDir::home().filePath(fileName));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  openDialog(dialog, std::move(answer));
}

void DialogVaultFileChooser::chooseFileToOpen(QWidget* parent, Answer answer) {
  auto* dialog = new QFileDialog(parent, QString(), QDir::homePath());
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilters({QStringLiteral("*.zbvault *.json"), QStringLiteral("*")});
  openDialog(dialog, std::move(answer));
}

void DialogVaultFileChooser::chooseEnvFile(QWidget* parent, Answer answer) {
  auto* dialog = new QFileDialog(parent, QString(), QDir::homePath());
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  // A dotenv file's name starts with a dot: hidden files must be listed to be chosen.
  dialog->setFilter(dialog->filter() | QDir::Hidden);
  dialog->setNameFilters({QStringLiteral(".env .env.* *.env"), QStringLiteral("*")});
  openDialog(dialog, std::move(answer));
}
