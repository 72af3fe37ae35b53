// The sheet through which the user manages vault sync. While sync is off it walks through setup:
// the sync folder is chosen first (until it is, the start screen says so and offers nothing else), then a new sync folder is created with a generated recovery
// code or an own passphrase judged live, or another machine's folder is joined. While sync is on
// it shows the connected screen: status, last sync and summary, sync now, the stored code revealed
// after the login password, turning sync off and deleting the cloud copy. Every outcome shows in
// the sheet itself (a screen change or the error line); nothing is toasted, and neither codes nor
// passphrases are logged. Switching on derives the key off the main thread (`trabalhando` spans
// the wait); a sheet closed meanwhile drops the result. The sheet's own unlock window (300 s)
// covers reveal and delete. Each screen shown is told to the debug log with where its controls
// are (never what was typed or generated), for a desktop test driving the sheet. Window-modal,
// 470 wide, opened with open(). Main thread.
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>
#include <optional>

#include "kit/widgets/confirmation_sheet.h"

class DeviceOwnerAuth;
class EnvVaultUnlock;
class QLabel;
class QVBoxLayout;
class VaultSyncControl;
class VaultSyncFolderChooser;

class VaultSyncSheet : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 470;
  enum class Passo { inicio, escolherChave, verCodigo, minhaSenha, entrar };

  // `control`, `auth` and `chooser` must outlive the sheet.
  VaultSyncSheet(VaultSyncControl& control, DeviceOwnerAuth& auth, VaultSyncFolderChooser& chooser,
                 QWidget* parent = nullptr);
  ~VaultSyncSheet() override;

  Passo passo() const { return passo_; }
  // The connected screen shows (sync is on), whatever `passo` holds.
  bool ligado() const;
  const std::optional<QString>& erro() const { return erro_; }
  bool trabalhando() const { return trabalhando_; }
  const QString& codigoSorteado() const { return codigoSorteado_; }
  const std::optional<QString>& codigoRevelado() const { return codigoRevelado_; }
  EnvVaultUnlock& unlock() const { return *unlock_; }
  // The screen on show; its parts carry object names.
  QWidget* screen() const { return screen_; }
  // The two confirmations while they are up.
  ConfirmationSheet* deleteConfirmation() const { return deleteConfirmation_; }
  ConfirmationSheet* turnOffConfirmation() const { return turnOffConfirmation_; }

 private:
  // Frame and navigation (vault_sync_sheet.cpp).
  QWidget* buildHeader();
  std::optional<Passo> passoAnterior() const;
  void setPasso(Passo passo);
  void setErro(const std::optional<QString>& key);
  void showScreen();
  void logScreen();
  void fitHeight();
  void refreshHeader();
  void limparEntradas();
  void passGate(std::function<void()> then);
  // Setup screens and their actions (vault_sync_setup_screens.cpp).
  QWidget* telaInicio();
  QWidget* folderRow(QWidget* parent);
  QWidget* telaEscolherChave();
  QWidget* telaCodigo();
  QWidget* telaMinhaSenha();
  QWidget* telaEntrar();
  void chooseFolder();
  void sortearCodigo();
  void copiarCodigo();
  void criar(const QString& code);
  void entrar();
  void refreshActions();
  // The connected screen and the confirmations (vault_sync_connected_screen.cpp).
  QWidget* telaLigado();
  void revelarCodigo();
  void confirmarDesligar();
  void confirmarApagar();
  void apagar();

  VaultSyncControl& control_;
  VaultSyncFolderChooser& chooser_;
  std::unique_ptr<EnvVaultUnlock> unlock_;
  Passo passo_ = Passo::inicio;
  QString codigoSorteado_;
  QString minhaSenha_;
  QString minhaSenhaDeNovo_;
  QString codigoDigitado_;
  bool guardou_ = false;
  bool copiou_ = false;
  std::optional<QString> erro_;
  bool trabalhando_ = false;
  std::optional<QString> codigoRevelado_;
  QVBoxLayout* column_ = nullptr;
  QWidget* header_ = nullptr;
  QWidget* screen_ = nullptr;
  QLabel* errorLine_ = nullptr;
  QString shownScreen_;
  QPointer<ConfirmationSheet> deleteConfirmation_;
  QPointer<ConfirmationSheet> turnOffConfirmation_;
};
