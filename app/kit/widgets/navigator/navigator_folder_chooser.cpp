#include "kit/widgets/navigator/navigator_folder_chooser.h"
#include "kit/widgets/sheet_layout.h"

#include <QFileDialog>
#include <QPointer>

void DialogFolderChooser::choose(QWidget* parent, const QString& acceptLabel, Answer answer) {
  auto* dialog = new QFileDialog(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setLabelText(QFileDialog::Accept, acceptLabel);
  SheetLayout::theme(dialog);
  // The answer goes nowhere once the asking widget is gone.
  QPointer<QWidget> asker(parent);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, asker, answer](int result) {
    if (!asker) return;
    const QStringList chosen = dialog->selectedFiles();
    if (result != QDialog::Accepted || chosen.isEmpty()) return answer(std::nullopt);
    answer(chosen.first());
  });
  dialog->open();
}
