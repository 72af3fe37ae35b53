#include "kit/widgets/folder_access_dialogs.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "kit/desktop/folder_access.h"
#include "kit/localization_manager.h"

namespace FolderAccessDialogs {

bool askToGrant(const QString& path, const QString& reason) {
  QMessageBox box(QMessageBox::Warning, localized(QStringLiteral("Folder Denied Title")),
                  localized(QStringLiteral("Folder Denied Title")));
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(localizedFormat(QStringLiteral("Folder Denied Info"), {path, reason}));
  // The path and the reason are outside text: every label of the alert shows plain text.
  for (QLabel* label : box.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  QPushButton* grant = box.addButton(localized(QStringLiteral("Folder Denied Grant")), QMessageBox::AcceptRole);
  box.addButton(localized(QStringLiteral("Close")), QMessageBox::RejectRole);
  box.setDefaultButton(grant);
  box.setObjectName(QStringLiteral("folderDeniedAlert"));
  box.exec();
  return box.clickedButton() == grant;
}

std::optional<QString> chooseFolder(const QString& path) {
  QFileDialog dialog(nullptr, localizedFormat(QStringLiteral("Folder Grant Panel Message"), {path}));
  dialog.setObjectName(QStringLiteral("folderGrantPanel"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setDirectory(path);
  dialog.setLabelText(QFileDialog::Accept, localized(QStringLiteral("Folder Grant Panel Prompt")));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedFiles().value(0);
}

void install() { FolderAccess::setDialogs({&askToGrant, &chooseFolder}); }

}  // namespace FolderAccessDialogs
