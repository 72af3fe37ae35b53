// The sheet that writes one vault to a chosen file: encrypted as a portable vault file under a
// passphrase typed twice, or as plain dotenv text after a warning and the device owner's
// authentication. The file is written atomically with mode 0600 from its first byte; the key
// derivation runs off the main thread, the sheet busy meanwhile, and a sheet closed meanwhile
// writes nothing.
#pragma once

#include <QDialog>

#include "vault/env_vault.h"

class EnvVaultUnlock;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class VaultFileChooser;

class EnvExportSheet : public QDialog {
  Q_OBJECT

 public:
  enum class Modo { cifrado, claro };

  // `unlock` and `chooser` must outlive the sheet.
  EnvExportSheet(EnvVault vault, EnvVaultUnlock& unlock, VaultFileChooser& chooser, QWidget* parent = nullptr);

  void setModo(Modo modo);
  Modo modo() const { return modo_; }
  QLineEdit* passphraseField() const { return senha_; }
  QLineEdit* confirmationField() const { return confirmacao_; }
  QLabel* mismatchLabel() const { return mismatch_; }
  QLabel* errorLabel() const { return error_; }
  QPushButton* exportButton() const { return export_; }
  QPushButton* cancelButton() const { return cancel_; }
  bool isBusy() const { return busy_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool senhaValida() const;
  void refresh();
  void exportar();
  void chooseAndWrite();
  void write(const QString& path, const QByteArray& bytes);
  void fail(const QString& text);
  void setBusy(bool busy);

  EnvVault vault_;
  EnvVaultUnlock& unlock_;
  VaultFileChooser& chooser_;
  Modo modo_ = Modo::cifrado;
  QRadioButton* encrypted_ = nullptr;
  QRadioButton* plain_ = nullptr;
  QWidget* encryptedForm_ = nullptr;
  QWidget* plainWarning_ = nullptr;
  QLineEdit* senha_ = nullptr;
  QLineEdit* confirmacao_ = nullptr;
  QLabel* mismatch_ = nullptr;
  QLabel* error_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* export_ = nullptr;
  bool busy_ = false;
};
