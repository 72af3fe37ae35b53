#include "kit/widgets/folder_access_dialogs.h"

#include <QFileDialog>
#include <QPushButton>

#include "kit/desktop/folder_access.h"
#include "kit/localization_manager.h"
#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/sheet_layout.h"

namespace FolderAccessDialogs {

bool askToGrant(const QString& path, const QString& reason) {
  // The path and the reason are outside text: the sheet shows its texts as plain text.
  ConfirmationSheet box;
  box.setText(localized(QStringLiteral("Folder Denied Title")));
  box.setInformativeText(localizedFormat(QStringLiteral("Folder Denied Info"), {path, reason}));
  QPushButton* grant = box.addButton(localized(QStringLiteral("Folder Denied Grant")), ConfirmationSheet::Role::accept);
  box.addButton(localized(QStringLiteral("Close")), ConfirmationSheet::Role::reject);
  box.setDefaultButton(grant);
  box.setObjectName(QStringLiteral("folderDeniedAlert"));
  // It may come up with no window in front: it holds the whole app until answered.
  box.setWindowModality(Qt::ApplicationModal);
  SheetLayout::theme(&box);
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
  SheetLayout::theme(&dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedFiles().value(0);
}

void install() { FolderAccess::setDialogs({&askToGrant, &chooseFolder}); }

}  // namespace FolderAccessDialogs
