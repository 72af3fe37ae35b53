// The sheet that opens a picked portable vault file with its passphrase and adds the vault to the
// store, as a vault of its own (never global). The key derivation runs off the main thread; while
// it runs the sheet is busy, and a sheet closed meanwhile imports nothing. A vault that brings a
// name that changes how programs start, or a key that is no usable name, is not imported at once:
// the sheet shows its names as the dotenv import does (OpenedVaultRows), those names unticked and
// marked, keys that are no name refused, and importing a ticked marked name asks first. The
// presenter owns it (WA_DeleteOnClose when it is made with new).
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

#include "vault/env_vault.h"

class ConfirmationSheet;
class EnvImportPreviewModel;
class EnvImportPreviewPanel;
class EnvVaultStore;
class QLabel;
class QLineEdit;
class QPushButton;

class EnvVaultOpenSheet : public QDialog {
  Q_OBJECT

 public:
  EnvVaultOpenSheet(EnvVaultStore& store, const QString& fileName, QByteArray data,
                    std::function<void(const EnvVault&)> onImported, QWidget* parent = nullptr);

  QLineEdit* passphraseField() const { return passphrase_; }
  // "Open" while the passphrase is asked, then the import of the ticked names while they are shown.
  QPushButton* openButton() const { return open_; }
  QPushButton* cancelButton() const { return cancel_; }
  QLabel* errorLabel() const { return error_; }
  bool isBusy() const { return busy_; }
  // The names the opened vault brings, once it brings one to decide on; hidden before.
  EnvImportPreviewPanel* review() const { return review_; }
  EnvImportPreviewModel* reviewModel() const { return model_; }
  // The question before importing names that change how programs start, while it is open.
  ConfirmationSheet* launchQuestion() const { return launchQuestion_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void abrir();
  void mostrarNomes(EnvVault vault);
  void settleReview();
  void refreshReview();
  void confirmarNomes();
  void importar(EnvVault vault);
  void setBusy(bool busy);
  void showError(const QString& key);

  EnvVaultStore& store_;
  QByteArray data_;
  std::function<void(const EnvVault&)> onImported_;
  QLineEdit* passphrase_ = nullptr;
  QLabel* help_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* error_ = nullptr;
  QLabel* reviewNote_ = nullptr;
  EnvImportPreviewModel* model_ = nullptr;
  EnvImportPreviewPanel* review_ = nullptr;
  QPointer<ConfirmationSheet> launchQuestion_;
  std::optional<EnvVault> opened_;  // the vault whose names are shown
  bool reviewToLog_ = false;        // the rows' places not yet told
  bool busy_ = false;
};
