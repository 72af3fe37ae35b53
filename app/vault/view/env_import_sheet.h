// The dotenv import sheet of one vault: dotenv text typed, pasted, chosen as a file through the
// "Choose File…" button or dropped as one, re-parsed
// on every change into a preview of ready lines (each with a checkbox, its value masked, marks for
// a "$" value and a key the vault holds) and refused lines with their reason; the confirm button
// merges every ticked ready line into the vault, replacing existing values or not. Lines whose name
// changes how programs start (LaunchAlteringNames) start unticked under a warning that names them,
// and importing one the user ticked asks first. A chosen or
// dropped file is read only when it is a regular local file of at most `kMaxDropBytes` in UTF-8,
// on a worker, and applied only while the sheet lives; a file refused so is named in an error line. Window-modal, 560 wide, opened with open(). Main thread.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QUrl>

#include "kit/widgets/confirmation_sheet.h"
#include "vault/view/env_import_preview_panel.h"

class EnvImportPreviewModel;
class EnvVaultStore;
class QCheckBox;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class VaultFileChooser;

class EnvImportSheet : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 560;
  static constexpr qint64 kMaxDropBytes = 1024 * 1024;
  // A preview of at most this many rows tells the debug log where its checkboxes are.
  static constexpr int kLoggedRows = 16;

  // `chooser` must outlive the sheet.
  EnvImportSheet(EnvVaultStore& store, QString vaultId, VaultFileChooser& chooser, QWidget* parent = nullptr);

  const QString& vaultId() const { return vaultId_; }
  // The text as set or dropped (a lone CR kept), or as the editor holds it after an edit.
  const QString& texto() const { return texto_; }
  void setTexto(const QString& text);
  // The drop handler: false for no URL; otherwise reads the first one when it is a local file.
  bool carregarArquivo(const QList<QUrl>& urls);
  // The file chooser's answer: the file read as a dropped one.
  void escolherArquivo();
  // Merges the ticked lines; with a line whose name changes how programs start among them, only
  // once the question it opens is answered yes.
  void importar();
  bool arrastando() const { return arrastando_; }

  EnvImportPreviewModel* model() const { return model_; }
  QPlainTextEdit* editor() const { return editor_; }
  QLabel* dropHint() const { return dropHint_; }
  QPushButton* chooseButton() const { return choose_; }
  // The file that could not be read, named; hidden otherwise.
  QLabel* fileError() const { return fileError_; }
  EnvImportPreviewPanel* preview() const { return preview_; }
  QLabel* summary() const;
  // The names in the text that change how programs start, and why they are left unticked; hidden
  // without one.
  QLabel* launchWarning() const;
  // The question before importing such names, while it is open.
  ConfirmationSheet* launchQuestion() const { return launchQuestion_; }
  QListView* rows() const;
  QCheckBox* replaceBox() const { return replace_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* importButton() const { return import_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildInput();
  QWidget* buildPreview();
  void reparse();
  void refresh();
  void setArrastando(bool on);
  void logPreview();

  void lerArquivo(const QString& path);
  void merge();

  EnvVaultStore& store_;
  QString vaultId_;
  VaultFileChooser& chooser_;
  QString texto_;
  bool arrastando_ = false;
  EnvImportPreviewModel* model_ = nullptr;
  QPlainTextEdit* editor_ = nullptr;
  QLabel* dropHint_ = nullptr;
  QPushButton* choose_ = nullptr;
  QLabel* fileError_ = nullptr;
  EnvImportPreviewPanel* preview_ = nullptr;
  QPointer<ConfirmationSheet> launchQuestion_;
  QCheckBox* replace_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* import_ = nullptr;
};
