// The editor column of the selected vault: its name, colour and global switch, the names held
// back from cards since they came by vault sync with the button that allows them, a template
// vault's panel of named fields over a collapsed advanced section, one row per variable (template
// keys hidden or locked), the new-variable row, and import, export and delete. Every
// edit is one store write. Rows live for the window's life, one per variable id, and are updated
// in place when the store changes. While the store is locked the editor takes no edits; reveal
// and copy stay.
#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

#include "vault/env_vault.h"

class ConfirmationSheet;
class EnvVarRow;
class EnvVaultStore;
class EnvVaultUnlock;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;
class TemplatePanel;
class TemplatePanels;
class VaultDeleteConfirmer;
class VaultFileChooser;

class EnvVaultEditor : public QWidget {
  Q_OBJECT

 public:
  EnvVaultEditor(EnvVaultStore& store, EnvVaultUnlock& unlock, VaultFileChooser& chooser, VaultDeleteConfirmer& confirmer,
                 QWidget* parent = nullptr);

  void setSelected(const std::optional<QString>& id);
  const std::optional<QString>& selected() const { return selecionado_; }
  // Called with the id to select after a delete (the first vault left, or none).
  std::function<void(const std::optional<QString>&)> onSelect;
  // Asked by the import button, for the selected vault.
  std::function<void()> onImport;
  // Masks every revealed value again (the window closes).
  void forgetRevealed();
  void refresh();

  QLineEdit* nameField() const { return name_; }
  QList<QToolButton*> swatchButtons() const { return swatches_; }
  QCheckBox* globalBox() const { return global_; }
  // Shown while the vault holds names that came by vault sync; Allow asks, then lets them reach cards.
  QWidget* heldBanner() const { return heldBanner_; }
  QLabel* heldText() const { return heldText_; }
  QPushButton* allowHeldButton() const { return allowHeld_; }
  // The question Allow raised, while it is up.
  ConfirmationSheet* heldQuestion() const;
  EnvVarRow* row(const QUuid& varId) const { return rows_.value(varId); }
  QList<EnvVarRow*> visibleRows() const;
  QLineEdit* newKeyField() const { return novaChave_; }
  QLineEdit* newValueField() const { return novoValor_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* exportButton() const { return export_; }
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* importButton() const { return import_; }
  QLabel* authErrorLabel() const { return authError_; }
  QLabel* placeholderTitle() const { return placeholderTitle_; }
  QLabel* placeholderHint() const { return placeholderHint_; }
  bool showsPlaceholder() const;
  // The template panels, the advanced section's toggle and what it holds.
  TemplatePanels* panels() const { return panels_; }
  QToolButton* advancedToggle() const { return advanced_; }
  QWidget* advancedSection() const { return listHost_; }
  EnvVarRow* panelKeyRow() const { return panelKeyRow_; }

 private:
  void refreshPlaceholder();
  QWidget* buildHeldBanner(QWidget* page);
  void refreshHeld(const EnvVault& vault, bool editable);
  void permitirRetidos();
  QWidget* buildPlaceholder();
  QWidget* buildEditor();
  void syncRows(const QString& vaultId);
  EnvVarRow* makeRow(const QUuid& varId);
  void adicionar();
  void desligarOutrosGatewaysGlobais(const QString& vaultId);
  void autenticar(std::function<void()> then);
  void alternarRevelacao(const QUuid& varId);
  void copiar(const QUuid& varId);
  void confirmDelete();
  void openExport();
  void refreshAddButton();
  QWidget* buildTemplateSection(QWidget* page);
  void refreshTemplateSection(const EnvVault& vault, bool editable);
  void placeKeyRow(TemplatePanel* panel, const EnvVault& vault, bool editable);

  EnvVaultStore& store_;
  EnvVaultUnlock& unlock_;
  VaultFileChooser& chooser_;
  VaultDeleteConfirmer& confirmer_;
  std::optional<QString> selecionado_;
  QSet<QUuid> revelados_;
  QHash<QUuid, EnvVarRow*> rows_;
  QStackedLayout* pages_ = nullptr;
  QLabel* placeholderTitle_ = nullptr;
  QLabel* placeholderHint_ = nullptr;
  QLineEdit* name_ = nullptr;
  QList<QToolButton*> swatches_;
  QCheckBox* global_ = nullptr;
  QWidget* heldBanner_ = nullptr;
  QLabel* heldText_ = nullptr;
  QPushButton* allowHeld_ = nullptr;
  QPointer<ConfirmationSheet> heldQuestion_;
  QVBoxLayout* rowsLayout_ = nullptr;
  QLineEdit* novaChave_ = nullptr;
  QLineEdit* novoValor_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* export_ = nullptr;
  QLabel* authError_ = nullptr;
  QPushButton* delete_ = nullptr;
  TemplatePanels* panels_ = nullptr;
  QToolButton* advanced_ = nullptr;
  QWidget* listHost_ = nullptr;
  QVBoxLayout* advancedTop_ = nullptr;
  EnvVarRow* panelKeyRow_ = nullptr;
};
