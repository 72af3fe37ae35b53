#include "vault/view/vault_sync_folder_chooser.h"

#include <QDir>
#include <QFileDialog>

#include "kit/widgets/control_log.h"

void DialogVaultSyncFolderChooser::chooseFolder(QWidget* parent, const QString& startFolder, Answer answer) {
  auto* dialog = new QFileDialog(parent, QString(), startFolder.isEmpty() ? QDir::homePath() : startFolder);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
    const QStringList folders = dialog->selectedFiles();
    answer(result == QDialog::Accepted && !folders.isEmpty() ? std::optional<QString>(folders.first()) : std::nullopt);
  });
  dialog->open();
  // Told once it is up, for a desktop test that types the folder into it.
  ControlLog::whenLaidOut(dialog, QStringLiteral("vault_sync_folder_dialog_shown"), {});
}
