// The whole vault window's content: the locked banner with Retry, the vault list (template vaults
// first, then generic ones) with the new-vault menu, the open button and the sync button, and the
// editor of the selected vault. Owns the selection and the unlock window for reveal, copy and the
// plain export. List rows live one per vault id and are updated in place.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "vault/vault_kind.h"
#include "vault/view/vault_sheet_factories.h"

class EnvVaultEditor;
class EnvVaultStore;
class EnvVaultUnlock;
class DeviceOwnerAuth;
class QAction;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class VaultDeleteConfirmer;
class VaultFileChooser;
class VaultSyncButton;

class EnvVaultView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int width = 760;
  static constexpr int height = 540;

  // `auth`, `chooser` and `confirmer` must outlive the view.
  EnvVaultView(EnvVaultStore& store, DeviceOwnerAuth& auth, VaultFileChooser& chooser, VaultDeleteConfirmer& confirmer,
               QWidget* parent = nullptr);
  ~EnvVaultView() override;

  const std::optional<QString>& selecionado() const { return selecionado_; }
  void select(const std::optional<QString>& id);
  // The window appears: the first vault is selected when nothing is.
  void appeared();
  // The window closes: the unlock window ends and revealed values are masked; the selection stays.
  void disappeared();
  // Runs the file chooser and presents the open sheet for the picked file.
  void escolherArquivo();
  // The sheets other features build, one factory per kind: entries and requests of a kind with no
  // factory stay disabled and unanswered.
  void setSheetFactories(const VaultSheetFactories& factories);
  // The sheet of that kind on screen, or none.
  QDialog* sheet(VaultSheetKind kind) const { return sheets_[static_cast<std::size_t>(kind)]; }
  QDialog* openRouterSheet() const { return sheet(VaultSheetKind::openRouterSetup); }
  // The cloud vault setup sheet and the dotenv import sheet on screen, or none.
  QDialog* cloudSheet() const { return cloudSheet_; }
  QDialog* importSheet() const { return importSheet_; }

  EnvVaultUnlock& unlock() const { return *unlock_; }
  EnvVaultEditor* editor() const { return editor_; }
  QWidget* banner() const { return banner_; }
  QLabel* bannerStatus() const { return bannerStatus_; }
  QPushButton* retryButton() const { return retry_; }
  QWidget* bottomBar() const { return bottomBar_; }
  QToolButton* newButton() const { return new_; }
  QToolButton* openButton() const { return open_; }
  VaultSyncButton* syncButton() const { return sync_; }
  // The list's section titles and vault rows, top to bottom: a title as "# Title", a row as its id.
  QStringList listOrder() const;
  QWidget* listRow(const QString& vaultId) const { return rows_.value(vaultId); }

 private:
  void logControls();
  QWidget* buildList();
  QWidget* buildBanner();
  void refreshList();
  void refreshBanner();
  QWidget* rowFor(const QString& vaultId);
  // Presents the sheet of `kind` while the view is on screen, unless one is showing already.
  void presentSheet(VaultSheetKind kind);
  void refreshSheetEntries();
  // The cloud setup sheet of `kind`, while the view is on screen and none is showing.
  void presentCloudSetup(VaultKind kind);
  // The dotenv import sheet of the selected vault.
  void presentImport();

  EnvVaultStore& store_;
  VaultFileChooser& chooser_;
  std::unique_ptr<EnvVaultUnlock> unlock_;
  std::optional<QString> selecionado_;
  EnvVaultEditor* editor_ = nullptr;
  QWidget* banner_ = nullptr;
  QLabel* bannerStatus_ = nullptr;
  QPushButton* retry_ = nullptr;
  QVBoxLayout* listLayout_ = nullptr;
  QLabel* gatewayTitle_ = nullptr;
  QLabel* genericTitle_ = nullptr;
  QHash<QString, QWidget*> rows_;
  QWidget* bottomBar_ = nullptr;
  QToolButton* new_ = nullptr;
  QToolButton* open_ = nullptr;
  VaultSyncButton* sync_ = nullptr;
  VaultSheetFactories factories_;
  std::array<QPointer<QDialog>, 3> sheets_;
  QAction* newGateway_ = nullptr;
  QAction* newOpenRouter_ = nullptr;
  QPointer<QDialog> cloudSheet_;
  QPointer<QDialog> importSheet_;
};
