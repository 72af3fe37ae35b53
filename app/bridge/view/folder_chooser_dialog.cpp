#include "bridge/view/folder_chooser_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <memory>
#include <utility>

#include "kit/localization_manager.h"

namespace {

using Answer = std::function<void(const std::optional<QString>& folder)>;

// The toolkit's dialog reads quotes in its name field as a list of names, so a typed folder
// whose name holds quotes would be refused; such a text that names an existing folder is taken
// whole.
class ProjectFolderDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  // The folder typed whole, when the dialog was accepted that way.
  const QString& typedFolder() const { return typedFolder_; }

  void accept() override {
    const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field && field->text().contains(u'"')) {
      const QFileInfo folder(QDir(directory()).absoluteFilePath(field->text()));
      if (folder.isDir()) {
        typedFolder_ = folder.absoluteFilePath();
        QDialog::accept();
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  QString typedFolder_;
};

}  // namespace

namespace FolderChooserDialog {

void choose(const QString& startFolder, std::function<void(const std::optional<QString>& folder)> answer) {
  const QString start = startFolder.isEmpty() ? QDir::homePath() : startFolder;
  auto* dialog = new ProjectFolderDialog(nullptr, localized(QStringLiteral("Choose Project Folder")), start);
  dialog->setObjectName(QStringLiteral("channel.folderChooser"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setLabelText(QFileDialog::Accept, localized(QStringLiteral("Open Session Here")));
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
    if (!answer) return;
    const QStringList chosen = dialog->selectedFiles();
    if (result != QDialog::Accepted) return answer(std::nullopt);
    if (!dialog->typedFolder().isEmpty()) return answer(dialog->typedFolder());
    answer(chosen.isEmpty() ? std::nullopt : std::optional(chosen.first()));
  });
  dialog->open();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace FolderChooserDialog
