#include "vault/view/env_vault_editor.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "gateways/gateway_exclusivity.h"
#include "gateways/gateway_vault.h"
#include "gateways/open_router_vault.h"
#include "groups/group_palette.h"
#include "kit/localization_manager.h"
#include "kit/text/outside_text.h"
#include "kit/theme.h"
#include "kit/toaster.h"
#include "kit/widgets/secret_clipboard.h"
#include "platform/keychain/keychain.h"
#include "vault/env_resolver.h"
#include "vault/env_vault_store.h"
#include "vault/env_vault_unlock.h"
#include "vault/view/env_export_sheet.h"
#include "vault/view/env_var_row.h"
#include "vault/view/launch_names_question.h"
#include "vault/view/vault_sheet_parts.h"
#include "kit/widgets/confirmation_sheet.h"
#include "vault/view/templates/template_panel.h"
#include "vault/view/templates/template_panels.h"
#include "vault/view/vault_delete_confirmer.h"

namespace {

// The keys a template vault's list leaves out: the six gateway keys, for every template kind.
bool hiddenInList(const EnvVault& vault, const QString& key) {
  return vault.isGatewayKind() && GatewayVault::holdsKey(OpenRouterVault::managedKeys(), key);
}

QString withoutEdgeBlanks(const QString& text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && (text[from] == u' ' || text[from] == u'\t')) ++from;
  while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t')) --to;
  return text.mid(from, to - from);
}

QLabel* editorLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

}  // namespace

EnvVaultEditor::EnvVaultEditor(EnvVaultStore& store, EnvVaultUnlock& unlock, VaultFileChooser& chooser,
                               VaultDeleteConfirmer& confirmer, QWidget* parent)
    : QWidget(parent), store_(store), unlock_(unlock), chooser_(chooser), confirmer_(confirmer) {
  pages_ = new QStackedLayout(this);
  pages_->addWidget(buildPlaceholder());
  pages_->addWidget(buildEditor());
  connect(&store_, &EnvVaultStore::changed, this, &EnvVaultEditor::refresh);
  connect(&store_, &EnvVaultStore::stateChanged, this, &EnvVaultEditor::refresh);
  refresh();
}

QWidget* EnvVaultEditor::buildPlaceholder() {
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);
  column->addStretch();
  placeholderTitle_ = editorLabel(QString(), page);
  placeholderTitle_->setAlignment(Qt::AlignCenter);
  column->addWidget(placeholderTitle_);
  placeholderHint_ = editorLabel(localized(QStringLiteral("Vault Empty Hint")), page);
  placeholderHint_->setAlignment(Qt::AlignCenter);
  placeholderHint_->setFixedWidth(320);
  column->addWidget(placeholderHint_, 0, Qt::AlignHCenter);
  column->addStretch();
  return page;
}

QWidget* EnvVaultEditor::buildEditor() {
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);

  name_ = new QLineEdit(page);
  name_->setFrame(false);
  name_->setPlaceholderText(localized(QStringLiteral("Vault Name Placeholder")));
  QFont nameFont = name_->font();
  nameFont.setPointSize(16);
  nameFont.setWeight(QFont::DemiBold);
  name_->setFont(nameFont);
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (selecionado_) store_.rename(*selecionado_, text);
  });
  column->addWidget(name_);

  auto* colours = new QHBoxLayout;
  colours->setSpacing(4);
  for (const QString& hex : GroupPalette::swatches()) {
    auto* swatch = new QToolButton(page);
    swatch->setFixedSize(13, 13);
    swatch->setCheckable(true);
    swatch->setObjectName(hex);
    swatch->setStyleSheet(QStringLiteral("QToolButton{background:#%1;border-radius:6px;border:none}"
                                         "QToolButton:checked{border:2px solid %2}")
                              .arg(hex, Theme::Colors::textPrimary().name()));
    connect(swatch, &QToolButton::clicked, this, [this, hex] {
      if (selecionado_) store_.setColor(hex, *selecionado_);
    });
    swatches_.append(swatch);
    colours->addWidget(swatch);
  }
  colours->addStretch();
  column->addLayout(colours);

  global_ = new QCheckBox(localized(QStringLiteral("Vault Global Toggle")), page);
  global_->setToolTip(localized(QStringLiteral("Vault Global Toggle Help")));
  connect(global_, &QCheckBox::clicked, this, [this](bool on) {
    if (!selecionado_) return;
    if (on) desligarOutrosGatewaysGlobais(*selecionado_);
    store_.setGlobal(on, *selecionado_);
  });
  column->addWidget(global_);
  column->addWidget(buildHeldBanner(page));

  QWidget* templates = buildTemplateSection(page);
  column->addWidget(templates);
  auto* listColumn = static_cast<QVBoxLayout*>(listHost_->layout());
  auto* scroll = new QScrollArea(listHost_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setMaximumHeight(250);
  auto* rowsHost = new QWidget(scroll);
  rowsLayout_ = new QVBoxLayout(rowsHost);
  rowsLayout_->setSpacing(4);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  rowsLayout_->addStretch();
  scroll->setWidget(rowsHost);
  listColumn->addWidget(scroll);

  auto* newRow = new QHBoxLayout;
  novaChave_ = new QLineEdit(listHost_);
  novaChave_->setFixedWidth(190);
  novaChave_->setPlaceholderText(localized(QStringLiteral("Vault Key Placeholder")));
  novoValor_ = new QLineEdit(listHost_);
  novoValor_->setEchoMode(QLineEdit::Password);
  novoValor_->setPlaceholderText(localized(QStringLiteral("Vault Value Placeholder")));
  add_ = new QPushButton(localized(QStringLiteral("Add")), listHost_);
  newRow->addWidget(novaChave_);
  newRow->addWidget(novoValor_);
  newRow->addWidget(add_);
  connect(novaChave_, &QLineEdit::textChanged, this, &EnvVaultEditor::refreshAddButton);
  connect(novoValor_, &QLineEdit::returnPressed, this, &EnvVaultEditor::adicionar);
  connect(add_, &QPushButton::clicked, this, &EnvVaultEditor::adicionar);
  listColumn->addLayout(newRow);
  column->addWidget(listHost_);
  column->addStretch();

  auto* footer = new QHBoxLayout;
  import_ = new QPushButton(localized(QStringLiteral("Vault Import Env")), page);
  connect(import_, &QPushButton::clicked, this, [this] {
    if (onImport && store_.state().isReady()) onImport();
  });
  export_ = new QPushButton(localized(QStringLiteral("Vault Export")), page);
  authError_ = editorLabel(QString(), page);
  authError_->setWordWrap(false);
  QPalette denyText = authError_->palette();
  denyText.setColor(QPalette::WindowText, Theme::Colors::deny());
  authError_->setPalette(denyText);
  delete_ = new QPushButton(localized(QStringLiteral("Vault Delete")), page);
  delete_->setPalette(denyText);
  footer->addWidget(import_);
  footer->addWidget(export_);
  footer->addStretch();
  footer->addWidget(authError_);
  footer->addWidget(delete_);
  connect(export_, &QPushButton::clicked, this, &EnvVaultEditor::openExport);
  connect(delete_, &QPushButton::clicked, this, &EnvVaultEditor::confirmDelete);
  column->addLayout(footer);
  return page;
}

// A tinted box naming the held names, with the button that allows them.
QWidget* EnvVaultEditor::buildHeldBanner(QWidget* page) {
  QHBoxLayout* row = nullptr;
  heldBanner_ = VaultSheetParts::warningBox(page, 8, &row);
  heldBanner_->setObjectName(QStringLiteral("heldBanner"));
  heldText_ = editorLabel(QString(), heldBanner_);
  row->addWidget(heldText_, 1);
  allowHeld_ = new QPushButton(localized(QStringLiteral("Vault Held Allow")), heldBanner_);
  allowHeld_->setAutoDefault(false);
  connect(allowHeld_, &QPushButton::clicked, this, &EnvVaultEditor::permitirRetidos);
  row->addWidget(allowHeld_, 0, Qt::AlignTop);
  heldBanner_->hide();
  return heldBanner_;
}

void EnvVaultEditor::refreshHeld(const EnvVault& vault, bool editable) {
  const QStringList keys = store_.heldKeys(vault.id);
  heldBanner_->setVisible(!keys.isEmpty());
  heldText_->setText(keys.isEmpty() ? QString()
                                    : localizedFormat(QStringLiteral("Vault Held Body"),
                                                      {OutsideText::oneLine(keys.join(QStringLiteral(", ")))}));
  allowHeld_->setEnabled(editable);
}

ConfirmationSheet* EnvVaultEditor::heldQuestion() const { return heldQuestion_; }

// The names held in the selected vault reach cards once the user says yes to the question.
void EnvVaultEditor::permitirRetidos() {
  if (!selecionado_ || (heldQuestion_ && heldQuestion_->isVisible()) || !store_.state().isReady()) return;
  const QStringList keys = store_.heldKeys(*selecionado_);
  if (keys.isEmpty()) return;
  heldQuestion_ = LaunchNamesQuestion::askToAllow(window(), keys);
  connect(heldQuestion_, &QDialog::accepted, this, [this, id = *selecionado_] { store_.allowHeld(id); });
}

void EnvVaultEditor::setSelected(const std::optional<QString>& id) {
  selecionado_ = id;
  refresh();
}

void EnvVaultEditor::forgetRevealed() {
  revelados_.clear();
  refresh();
}

bool EnvVaultEditor::showsPlaceholder() const { return pages_->currentIndex() == 0; }

QList<EnvVarRow*> EnvVaultEditor::visibleRows() const {
  QList<EnvVarRow*> shown;
  for (int i = 0; i < rowsLayout_->count(); ++i)
    if (auto* row = qobject_cast<EnvVarRow*>(rowsLayout_->itemAt(i)->widget()); row && !row->isHidden()) shown.append(row);
  return shown;
}

void EnvVaultEditor::refresh() {
  const std::optional<EnvVault> vault = selecionado_ ? store_.vault(*selecionado_) : std::nullopt;
  if (!vault) {
    refreshPlaceholder();
    pages_->setCurrentIndex(0);
    return;
  }
  pages_->setCurrentIndex(1);
  const bool editable = store_.state().isReady();
  if (name_->text() != vault->name) name_->setText(vault->name);
  name_->setEnabled(editable);
  for (QToolButton* swatch : swatches_) {
    swatch->setChecked(vault->colorHex == swatch->objectName());
    swatch->setEnabled(editable);
  }
  global_->setChecked(vault->isGlobal);
  global_->setEnabled(editable);
  refreshHeld(*vault, editable);
  syncRows(vault->id);
  refreshTemplateSection(*vault, editable);
  novaChave_->setEnabled(editable);
  novoValor_->setEnabled(editable);
  refreshAddButton();
  import_->setEnabled(editable);
  export_->setEnabled(!vault->vars.isEmpty());
  delete_->setEnabled(editable);
}

// With the store locked and nothing loaded, the placeholder says why instead of inviting a vault
// that could not be saved: a vault file on disk that does not open, or no vault yet and nowhere to
// keep its key.
void EnvVaultEditor::refreshPlaceholder() {
  const std::optional<EnvVaultCrypto::Failure>& failure = store_.state().lockedBy;
  QString title = localized(QStringLiteral("Vault Empty Title"));
  QString hint = localized(QStringLiteral("Vault Empty Hint"));
  if (!store_.vaults().isEmpty()) {
    title = localized(QStringLiteral("Vault No Selection"));
  } else if (failure) {
    const QString why = failure->carriesStatus() ? Keychain::failureText(failure->status)
                                                 : localized(QStringLiteral("Vault Locked Body"));
    const bool onDisk = QFileInfo::exists(store_.path());
    if (onDisk) title = localized(QStringLiteral("Vault Locked Placeholder Title"));
    hint = localizedFormat(onDisk ? QStringLiteral("Vault Locked Placeholder Hint") : QStringLiteral("Vault Empty Locked Hint"),
                           {why});
  }
  placeholderTitle_->setText(title);
  placeholderHint_->setText(hint);
  // A wrapped label placed by alignment gets its size hint, not its height for a width: fixing
  // both keeps the last line from being cut.
  placeholderHint_->setMinimumHeight(placeholderHint_->heightForWidth(placeholderHint_->width()));
}

EnvVarRow* EnvVaultEditor::makeRow(const QUuid& varId) {
  EnvVarRow::Actions actions;
  actions.setEnabled = [this, varId](bool on) {
    if (selecionado_) store_.setEnabled(on, varId, *selecionado_);
  };
  actions.renameKey = [this, varId](const QString& key) {
    if (selecionado_) store_.rename(varId, key, *selecionado_);
  };
  actions.setValue = [this, varId](const QString& value) {
    if (selecionado_) store_.setValue(value, varId, *selecionado_);
  };
  actions.toggleReveal = [this, varId] { alternarRevelacao(varId); };
  actions.copy = [this, varId] { copiar(varId); };
  actions.remove = [this, varId] {
    if (selecionado_) store_.removeVar(varId, *selecionado_);
  };
  auto* row = new EnvVarRow(varId, std::move(actions), rowsLayout_->parentWidget());
  rows_.insert(varId, row);
  return row;
}

// One row per variable id, kept for the window's life; the layout follows the vault's order.
void EnvVaultEditor::syncRows(const QString& vaultId) {
  const EnvVault vault = *store_.vault(vaultId);
  const bool editable = store_.state().isReady();
  const QStringList& managed = GatewayVault::managedKeys(vault.kind);
  QSet<QUuid> shown;
  int position = 0;
  for (const EnvVar& var : vault.vars) {
    if (hiddenInList(vault, var.key)) continue;
    EnvVarRow* row = rows_.value(var.id);
    if (!row) row = makeRow(var.id);
    if (rowsLayout_->indexOf(row) != position) {
      rowsLayout_->removeWidget(row);
      rowsLayout_->insertWidget(position, row);
    }
    row->update(var, revelados_.contains(var.id), GatewayVault::holdsKey(managed, var.key), editable);
    row->show();
    shown.insert(var.id);
    ++position;
  }
  for (auto it = rows_.cbegin(); it != rows_.cend(); ++it)
    if (!shown.contains(it.key())) it.value()->hide();
}

void EnvVaultEditor::refreshAddButton() {
  const std::optional<EnvVault> vault = selecionado_ ? store_.vault(*selecionado_) : std::nullopt;
  const QString trimmed = withoutEdgeBlanks(novaChave_->text());
  const bool blocked = vault && GatewayVault::holdsKey(GatewayVault::managedKeys(vault->kind), trimmed);
  add_->setEnabled(vault && EnvResolver::isValidName(novaChave_->text()) && store_.state().isReady() && !blocked);
  add_->setToolTip(blocked ? localized(QStringLiteral("Vault Add Blocked Template")) : QString());
}

void EnvVaultEditor::adicionar() {
  const std::optional<EnvVault> vault = selecionado_ ? store_.vault(*selecionado_) : std::nullopt;
  const QString key = withoutEdgeBlanks(novaChave_->text());
  if (!vault || !store_.state().isReady() || !EnvResolver::isValidName(key) ||
      GatewayVault::holdsKey(GatewayVault::managedKeys(vault->kind), key))
    return;
  store_.upsert(key, novoValor_->text(), vault->id);
  novaChave_->clear();
  novoValor_->clear();
}

void EnvVaultEditor::desligarOutrosGatewaysGlobais(const QString& vaultId) {
  const std::optional<EnvVault> vault = store_.vault(vaultId);
  if (!vault) return;
  const QList<EnvVault> others = GatewayExclusivity::aoLigar(*vault, store_.globalVaults());
  for (const EnvVault& other : others) store_.setGlobal(false, other.id);
  if (!others.isEmpty())
    Toaster::shared().show(printfFormat(localized(QStringLiteral("Gateway Switched")), {others.first().name}), Toaster::Style::info);
}

void EnvVaultEditor::autenticar(std::function<void()> then) {
  if (unlock_.isUnlocked()) return then();
  QPointer<EnvVaultEditor> self(this);
  unlock_.unlock([self, then = std::move(then)](bool allowed) {
    if (!self) return;
    if (!allowed) {
      self->authError_->setText(self->unlock_.lastError().value_or(localized(QStringLiteral("Vault Unlock Failed"))));
      return;
    }
    self->authError_->clear();
    then();
  });
}

void EnvVaultEditor::alternarRevelacao(const QUuid& varId) {
  if (revelados_.remove(varId)) return refresh();
  autenticar([this, varId] {
    revelados_.insert(varId);
    refresh();
  });
}

void EnvVaultEditor::copiar(const QUuid& varId) {
  autenticar([this, varId] {
    const std::optional<EnvVault> vault = selecionado_ ? store_.vault(*selecionado_) : std::nullopt;
    if (!vault) return;
    for (const EnvVar& var : vault->vars) {
      if (var.id != varId) continue;
      SecretClipboard::copy(var.value);
      Toaster::shared().show(localized(QStringLiteral("Vault Copied")), Toaster::Style::success);
      return;
    }
  });
}

void EnvVaultEditor::confirmDelete() {
  const std::optional<EnvVault> vault = selecionado_ ? store_.vault(*selecionado_) : std::nullopt;
  if (!vault) return;
  QPointer<EnvVaultEditor> self(this);
  confirmer_.confirm(window(), vault->name, [self, id = vault->id](bool confirmed) {
    if (!self || !confirmed) return;
    self->store_.deleteVault(id);
    const std::optional<QString> next =
        self->store_.vaults().isEmpty() ? std::nullopt : std::optional<QString>(self->store_.vaults().first().id);
    self->setSelected(next);
    if (self->onSelect) self->onSelect(next);
  });
}

void EnvVaultEditor::openExport() {
  const std::optional<EnvVault> vault = selecionado_ ? store_.vault(*selecionado_) : std::nullopt;
  if (!vault) return;
  auto* sheet = new EnvExportSheet(*vault, unlock_, chooser_, window());
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet->open();
}

// The panel of a template vault, then the toggle of the advanced section (collapsed at first)
// that holds the provider URL field of an OpenRouter vault, the variable list and the new row.
QWidget* EnvVaultEditor::buildTemplateSection(QWidget* page) {
  auto* host = new QWidget(page);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  panels_ = new TemplatePanels(store_, host);
  column->addWidget(panels_);
  advanced_ = new QToolButton(host);
  advanced_->setText(localized(QStringLiteral("Vault Advanced Section")));
  advanced_->setCheckable(true);
  advanced_->setAutoRaise(true);
  advanced_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  advanced_->setArrowType(Qt::RightArrow);
  connect(advanced_, &QToolButton::toggled, this, [this](bool open) {
    advanced_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    refresh();
  });
  column->addWidget(advanced_);
  listHost_ = new QWidget(page);
  auto* list = new QVBoxLayout(listHost_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(12);
  advancedTop_ = new QVBoxLayout;
  list->addLayout(advancedTop_);
  return host;
}

void EnvVaultEditor::refreshTemplateSection(const EnvVault& vault, bool editable) {
  TemplatePanel* panel = panels_->showVault(vault);
  advanced_->setVisible(panel != nullptr);
  listHost_->setVisible(!panel || advanced_->isChecked());
  QWidget* top = panel ? panel->advancedTop() : nullptr;
  for (int i = advancedTop_->count() - 1; i >= 0; --i)
    if (QWidget* shown = advancedTop_->itemAt(i)->widget(); shown && shown != top) shown->hide();
  if (top) {
    if (advancedTop_->indexOf(top) < 0) advancedTop_->addWidget(top);
    top->show();
  }
  placeKeyRow(panel, vault, editable);
}

// The key's standard row inside the panel, bound to the first ANTHROPIC_AUTH_TOKEN variable.
void EnvVaultEditor::placeKeyRow(TemplatePanel* panel, const EnvVault& vault, bool editable) {
  const EnvVar* key = nullptr;
  for (const EnvVar& var : vault.vars)
    if (!key && var.key == QLatin1String("ANTHROPIC_AUTH_TOKEN")) key = &var;
  if (panelKeyRow_ && (!panel || !key || panelKeyRow_->property("varId").toUuid() != key->id)) {
    delete panelKeyRow_;
    panelKeyRow_ = nullptr;
  }
  if (!panel || !key || !panel->keyRowHost()) return;
  if (!panelKeyRow_) {
    panelKeyRow_ = makeRow(key->id);
    rows_.remove(key->id);
    panelKeyRow_->setProperty("varId", key->id);
  }
  if (panel->keyRowHost()->indexOf(panelKeyRow_) < 0) panel->keyRowHost()->addWidget(panelKeyRow_);
  panelKeyRow_->update(*key, revelados_.contains(key->id), true, editable);
  panelKeyRow_->show();
}
