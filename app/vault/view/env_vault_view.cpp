#include "vault/view/env_vault_view.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "kit/widgets/control_log.h"
#include "kit/bounded_file.h"
#include "kit/debug_log.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/localization_manager.h"
#include "kit/widgets/symbols/vault_symbols.h"
#include "kit/theme.h"
#include "platform/keychain/keychain.h"
#include "vault/env_vault_portable.h"
#include "vault/env_vault_store.h"
#include "vault/env_vault_unlock.h"
#include "vault/view/cloud_vault_setup_sheet.h"
#include "vault/view/env_import_sheet.h"
#include "vault/view/env_vault_editor.h"
#include "vault/view/env_vault_open_sheet.h"
#include "vault/view/vault_file_chooser.h"
#include "vault/view/vault_list_row.h"
#include "vault/view/vault_sheet_parts.h"
#include "vault/view/vault_sync_button.h"
#include "gateways/cloud_setup_intent.h"
#include "gateways/gateway_setup_intent.h"
#include "gateways/open_router_setup_intent.h"
#include "kit/widgets/plain_tooltip.h"

namespace {

QLabel* viewLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

QLabel* sectionTitle(const QString& text, QWidget* parent) {
  QLabel* label = viewLabel(text.toUpper(), parent);
  QFont font = label->font();
  font.setPointSize(9);
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
  label->setContentsMargins(2, 4, 0, 0);
  return label;
}

}  // namespace

EnvVaultView::EnvVaultView(EnvVaultStore& store, DeviceOwnerAuth& auth, VaultFileChooser& chooser,
                           VaultDeleteConfirmer& confirmer, QWidget* parent)
    : QWidget(parent), store_(store), chooser_(chooser), unlock_(std::make_unique<EnvVaultUnlock>(auth)) {
  setFixedSize(width, height);
  setAutoFillBackground(true);
  // Only a change of token presents a sheet: a request made before the view existed is not replayed.
  connect(&OpenRouterSetupIntent::shared(), &SetupIntent::tokenChanged, this,
          [this] { presentSheet(VaultSheetKind::openRouterSetup); });
  connect(&GatewaySetupIntent::shared(), &SetupIntent::tokenChanged, this,
          [this] { presentSheet(VaultSheetKind::gatewaySetup); });
  connect(&CloudSetupIntent::shared(), &SetupIntent::tokenChanged, this,
          [this] { presentCloudSetup(CloudSetupIntent::shared().kind()); });
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Theme::Colors::background());
  setPalette(palette);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildBanner());
  auto* columns = new QHBoxLayout;
  columns->setSpacing(0);
  QWidget* list = buildList();
  list->setFixedWidth(210);
  columns->addWidget(list);
  columns->addWidget(HairlineDivider::make(this, Qt::Vertical));
  editor_ = new EnvVaultEditor(store_, *unlock_, chooser_, confirmer, this);
  editor_->onSelect = [this](const std::optional<QString>& id) { select(id); };
  editor_->onImport = [this] { presentImport(); };
  columns->addWidget(editor_, 1);
  column->addLayout(columns, 1);
  connect(&store_, &EnvVaultStore::changed, this, [this] {
    refreshList();
    // A vault that came or went moves the rows: told again while the window shows.
    if (isVisible()) logControls();
  });
  connect(&store_, &EnvVaultStore::stateChanged, this, [this] {
    refreshBanner();
    refreshList();
  });
  // A keychain out of reach shows the banner at once and keeps creation off.
  store_.checkKeychain();
  refreshBanner();
  refreshList();
}

EnvVaultView::~EnvVaultView() = default;

QWidget* EnvVaultView::buildBanner() {
  QHBoxLayout* row = nullptr;
  banner_ = VaultSheetParts::warningBox(this, 12, &row);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(viewLabel(localized(QStringLiteral("Vault Locked Title")), banner_));
  texts->addWidget(viewLabel(localized(QStringLiteral("Vault Locked Body")), banner_));
  bannerStatus_ = viewLabel(QString(), banner_);
  texts->addWidget(bannerStatus_);
  row->addLayout(texts, 1);
  retry_ = new QPushButton(localized(QStringLiteral("Vault Locked Retry")), banner_);
  connect(retry_, &QPushButton::clicked, this, [this] {
    store_.load();
    store_.checkKeychain();
  });
  row->addWidget(retry_, 0, Qt::AlignTop);
  return banner_;
}

QWidget* EnvVaultView::buildList() {
  auto* host = new QWidget(this);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* scroll = new QScrollArea(host);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* rowsHost = new QWidget(scroll);
  listLayout_ = new QVBoxLayout(rowsHost);
  listLayout_->setContentsMargins(8, 8, 8, 8);
  listLayout_->setSpacing(4);
  gatewayTitle_ = sectionTitle(localized(QStringLiteral("Vaults Section Gateway")), rowsHost);
  genericTitle_ = sectionTitle(localized(QStringLiteral("Vaults Section Generic")), rowsHost);
  listLayout_->addStretch();
  scroll->setWidget(rowsHost);
  column->addWidget(scroll, 1);
  column->addWidget(HairlineDivider::make(host));

  bottomBar_ = new QWidget(host);
  auto* bar = new QHBoxLayout(bottomBar_);
  bar->setContentsMargins(8, 8, 8, 8);
  bar->setSpacing(8);
  new_ = new QToolButton(bottomBar_);
  new_->setText(localized(QStringLiteral("Vault New")));
  new_->setIcon(Symbols::vaultIcon(QStringLiteral("plus"), 14, Theme::Colors::textSecondary()));
  new_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  new_->setPopupMode(QToolButton::InstantPopup);
  new_->setAutoRaise(true);
  auto* menu = new QMenu(new_);
  QAction* generic = menu->addAction(localized(QStringLiteral("Vault New")));
  connect(generic, &QAction::triggered, this, [this] {
    select(store_.create(localized(QStringLiteral("Vault Default Name")), VaultKind::generic).id);
  });
  // The gateway and OpenRouter entries ask for their setup sheets; each waits disabled, its name as
  // tooltip, until its sheet's factory is registered.
  newGateway_ = menu->addAction(localized(QStringLiteral("Vault New Gateway")));
  newGateway_->setToolTip(PlainTooltip::of(newGateway_->text()));
  connect(newGateway_, &QAction::triggered, this, [] { GatewaySetupIntent::shared().request(); });
  newOpenRouter_ = menu->addAction(localized(QStringLiteral("Vault New OpenRouter")));
  newOpenRouter_->setToolTip(PlainTooltip::of(newOpenRouter_->text()));
  connect(newOpenRouter_, &QAction::triggered, this, [] { OpenRouterSetupIntent::shared().request(); });
  for (const auto& [key, kind] : {std::pair{"Vault New Bedrock", VaultKind::bedrock}, std::pair{"Vault New Vertex", VaultKind::vertex}}) {
    QAction* entry = menu->addAction(localized(QString::fromLatin1(key)));
    entry->setToolTip(PlainTooltip::of(entry->text()));
    connect(entry, &QAction::triggered, this, [kind = kind] { CloudSetupIntent::shared().request(kind); });
  }
  new_->setMenu(menu);
  connect(menu, &QMenu::aboutToShow, this, [] { DebugLog::event(QStringLiteral("vault_new_menu_shown")); });
  bar->addWidget(new_);
  bar->addStretch();
  open_ = new QToolButton(bottomBar_);
  open_->setIcon(Symbols::vaultIcon(QStringLiteral("square.and.arrow.down"), 14, Theme::Colors::textSecondary()));
  open_->setIconSize(QSize(14, 14));
  open_->setAutoRaise(true);
  open_->setToolTip(localized(QStringLiteral("Vault Open Help Button")));
  connect(open_, &QToolButton::clicked, this, &EnvVaultView::escolherArquivo);
  bar->addWidget(open_);
  column->addWidget(bottomBar_);
  column->addWidget(HairlineDivider::make(host));

  // The button shows the engine's status; it opens the sync sheet once its factory is registered.
  sync_ = new VaultSyncButton(host);
  connect(sync_, &QToolButton::clicked, this, [this] { presentSheet(VaultSheetKind::sync); });
  column->addWidget(sync_);
  refreshSheetEntries();
  return host;
}

void EnvVaultView::refreshBanner() {
  const auto& failure = store_.state().lockedBy;
  banner_->setVisible(failure.has_value());
  const bool keychainCase = failure && failure->carriesStatus();
  bannerStatus_->setVisible(keychainCase);
  bannerStatus_->setText(keychainCase ? Keychain::failureText(failure->status) : QString());
  bottomBar_->setEnabled(store_.state().isReady());
}

QWidget* EnvVaultView::rowFor(const QString& vaultId) {
  if (QWidget* row = rows_.value(vaultId)) return row;
  auto* row = new VaultListRow([this, vaultId] { select(vaultId); }, listLayout_->parentWidget());
  rows_.insert(vaultId, row);
  return row;
}

void EnvVaultView::refreshList() {
  QList<QWidget*> order;
  QList<EnvVault> templates;
  QList<EnvVault> generic;
  for (const EnvVault& vault : store_.vaults()) (vault.isGatewayKind() ? templates : generic).append(vault);
  if (!templates.isEmpty()) order.append(gatewayTitle_);
  for (const EnvVault& vault : templates) order.append(rowFor(vault.id));
  if (!templates.isEmpty() && !generic.isEmpty()) order.append(genericTitle_);
  for (const EnvVault& vault : generic) order.append(rowFor(vault.id));
  // The widgets in the new order, before the final stretch; the others hidden.
  for (int i = 0; i < order.size(); ++i) {
    if (listLayout_->indexOf(order[i]) != i) {
      listLayout_->removeWidget(order[i]);
      listLayout_->insertWidget(i, order[i]);
    }
    order[i]->show();
  }
  for (QWidget* other : QList<QWidget*>{gatewayTitle_, genericTitle_} + rows_.values())
    if (!order.contains(other)) other->hide();
  for (const EnvVault& vault : store_.vaults())
    static_cast<VaultListRow*>(rows_.value(vault.id))->update(vault, selecionado_ == vault.id, store_.heldKeys(vault.id));
}

QStringList EnvVaultView::listOrder() const {
  QStringList order;
  for (int i = 0; i < listLayout_->count(); ++i) {
    QWidget* widget = listLayout_->itemAt(i)->widget();
    if (!widget || widget->isHidden()) continue;
    if (widget == gatewayTitle_ || widget == genericTitle_) order.append(u'#' + static_cast<QLabel*>(widget)->text());
    else order.append(rows_.key(widget));
  }
  return order;
}

void EnvVaultView::select(const std::optional<QString>& id) {
  selecionado_ = id;
  editor_->setSelected(id);
  refreshList();
  if (isVisible()) logControls();
}

void EnvVaultView::setSheetFactories(const VaultSheetFactories& factories) {
  factories_ = factories;
  refreshSheetEntries();
}

void EnvVaultView::refreshSheetEntries() {
  newGateway_->setEnabled(factories_.has(VaultSheetKind::gatewaySetup));
  newOpenRouter_->setEnabled(factories_.has(VaultSheetKind::openRouterSetup));
  sync_->setEnabled(factories_.has(VaultSheetKind::sync));
}

void EnvVaultView::presentSheet(VaultSheetKind kind) {
  QPointer<QDialog>& showing = sheets_[static_cast<std::size_t>(kind)];
  if (!isVisible() || showing) return;
  QPointer<EnvVaultView> self(this);
  QDialog* sheet = factories_.make(kind, {store_, [self](const QString& id) {
                                            if (self) self->select(id);
                                          },
                                          this});
  if (!sheet) return;
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet->setWindowModality(Qt::WindowModal);
  showing = sheet;
  sheet->open();
}

void EnvVaultView::presentCloudSetup(VaultKind kind) {
  if (!isVisible() || cloudSheet_) return;
  QPointer<EnvVaultView> self(this);
  auto* sheet = new CloudVaultSetupSheet(store_, kind, [self](const EnvVault& vault) {
    if (self) self->select(vault.id);
  }, this);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  cloudSheet_ = sheet;
  sheet->open();
  ControlLog::whenLaidOut(sheet, QStringLiteral("cloud_setup_shown"),
                               {{QStringLiteral("paste"), sheet->pasteOpenButton()},
                                {QStringLiteral("test"), sheet->testButton()},
                                {QStringLiteral("create"), sheet->createButton()}});
}

void EnvVaultView::presentImport() {
  if (!isVisible() || importSheet_ || !selecionado_ || !store_.vault(*selecionado_)) return;
  auto* sheet = new EnvImportSheet(store_, *selecionado_, chooser_, this);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  importSheet_ = sheet;
  sheet->open();
  ControlLog::whenLaidOut(sheet, QStringLiteral("env_import_shown"),
                               {{QStringLiteral("editor"), sheet->editor()}, {QStringLiteral("import"), sheet->importButton()}});
}

void EnvVaultView::appeared() {
  if (!selecionado_ && !store_.vaults().isEmpty()) select(store_.vaults().first().id);
  logControls();
}

// Where the new-vault menu, the editor's import button, the sync and open-file buttons and each
// listed vault's row are, and which vault is selected, once the window is laid out (desktop tests
// click them there).
void EnvVaultView::logControls() {
  QList<std::pair<QString, QWidget*>> controls{
      {QStringLiteral("new"), new_}, {QStringLiteral("import"), editor_->importButton()}, {QStringLiteral("sync"), sync_},
      {QStringLiteral("open"), open_}};
  QList<std::pair<QString, QString>> fields{{QStringLiteral("selected"), selecionado_.value_or(QStringLiteral("-"))}};
  for (const EnvVault& vault : store_.vaults()) {
    if (QWidget* row = rows_.value(vault.id)) controls.append({QStringLiteral("row:") + vault.id, row});
    // The names held in each vault, and where the selected vault's Allow is.
    if (const QStringList held = store_.heldKeys(vault.id); !held.isEmpty())
      fields.append({QStringLiteral("held:") + vault.id, held.join(u',')});
  }
  if (!editor_->heldBanner()->isHidden()) controls.append({QStringLiteral("allowHeld"), editor_->allowHeldButton()});
  ControlLog::whenLaidOut(window(), QStringLiteral("vault_window_shown"), controls, fields);
}

void EnvVaultView::disappeared() {
  unlock_->lock();
  editor_->forgetRevealed();
}

void EnvVaultView::escolherArquivo() {
  chooser_.chooseFileToOpen(window(), [this](const std::optional<QString>& path) {
    if (!path) return;
    // A file that cannot be read, is not a regular file or is too large to be a vault file is
    // ignored silently: a huge pick must not stall the window.
    const std::optional<QByteArray> bytes = BoundedFile::read(*path, EnvVaultPortable::maxFileBytes);
    if (!bytes) return;
    const QByteArray& data = *bytes;
    auto* sheet = new EnvVaultOpenSheet(store_, QFileInfo(*path).fileName(), data,
                                        [this](const EnvVault& stored) { select(stored.id); }, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
  });
}
