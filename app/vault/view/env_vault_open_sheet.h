// The sheet that opens a picked portable vault file with its passphrase and adds the vault to the
// store, as a vault of its own (never global). The key derivation runs off the main thread; while
// it runs the sheet is busy, and a sheet closed meanwhile imports nothing. The presenter owns it
// (WA_DeleteOnClose when it is made with new).
#pragma once

#include <QByteArray>
#include <QDialog>
#include <functional>

#include "vault/env_vault.h"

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
  QPushButton* openButton() const { return open_; }
  QPushButton* cancelButton() const { return cancel_; }
  QLabel* errorLabel() const { return error_; }
  bool isBusy() const { return busy_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void abrir();
  void setBusy(bool busy);
  void showError(const QString& key);

  EnvVaultStore& store_;
  QByteArray data_;
  std::function<void(const EnvVault&)> onImported_;
  QLineEdit* passphrase_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* error_ = nullptr;
  bool busy_ = false;
};
