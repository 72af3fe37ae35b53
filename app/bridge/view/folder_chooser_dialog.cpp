#include "bridge/view/folder_chooser_dialog.h"

#include <QApplication>
#include <QFileDialog>

#include "kit/localization_manager.h"

namespace FolderChooserDialog {

void choose(const QString& startFolder, std::function<void(const std::optional<QString>& folder)> answer) {
  auto* dialog = new QFileDialog(nullptr, localized(QStringLiteral("Choose Project Folder")), startFolder);
  dialog->setObjectName(QStringLiteral("channel.folderChooser"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setLabelText(QFileDialog::Accept, localized(QStringLiteral("Open Session Here")));
  auto shared = std::make_shared<std::function<void(const std::optional<QString>&)>>(std::move(answer));
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, shared](int result) {
    const QStringList chosen = dialog->selectedFiles();
    if (result == QDialog::Accepted && !chosen.isEmpty())
      (*shared)(chosen.first());
    else
      (*shared)(std::nullopt);
  });
  dialog->open();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace FolderChooserDialog
