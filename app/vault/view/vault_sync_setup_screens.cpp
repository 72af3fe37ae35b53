// VaultSyncSheet: the setup screens (start with the folder row, key choice, recovery code, own
// passphrase, join) and the create and join actions.
#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/theme.h"
#include "kit/widgets/secret_clipboard.h"
#include "kit/widgets/symbols/vault_symbols.h"
#include "vault/sync/vault_sync_control.h"
#include "vault/sync/vault_sync_failure_keys.h"
#include "vault/sync/vault_sync_folder.h"
#include "vault/sync/vault_sync_password.h"
#include "vault/view/campo_de_senha.h"
#include "vault/view/lista_de_requisitos.h"
#include "vault/view/vault_sheet_parts.h"
#include "vault/view/vault_sync_choice_card.h"
#include "vault/view/vault_sync_folder_chooser.h"
#include "vault/view/vault_sync_sheet.h"
#include "kit/display_fonts.h"
#include "kit/widgets/superficie_de_clique.h"

namespace {

QWidget* syncScreenHost(QWidget* parent, int spacing, QVBoxLayout** column) {
  auto* host = new QWidget(parent);
  *column = new QVBoxLayout(host);
  (*column)->setContentsMargins(0, 0, 0, 0);
  (*column)->setSpacing(spacing);
  return host;
}

QPushButton* syncSheetButton(const QString& key, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(localized(key), parent);
  button->setObjectName(name);
  // Return in a field must not press a button: only a click acts.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

QLabel* syncMediumLabel(const QString& key, int pointSize, QWidget* parent) {
  QLabel* label = VaultSheetParts::label(localized(key), pointSize, Theme::Colors::textPrimary(), parent);
  QFont font = label->font();
  font.setWeight(QFont::Medium);
  label->setFont(font);
  return label;
}

QHBoxLayout* trailingRow(QWidget* button) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(button);
  return row;
}

}  // namespace

QWidget* VaultSyncSheet::telaInicio() {
  QVBoxLayout* column = nullptr;
  QWidget* host = syncScreenHost(this, 12, &column);
  column->addWidget(VaultSheetParts::label(localized(QStringLiteral("Vault Sync Explain")), 11,
                                           Theme::Colors::textSecondary(), host));
  column->addWidget(folderRow(host));
  // Creating and joining both need the folder: without one the cards wait for it, and say so here
  // rather than at the end of the walk.
  const bool hasFolder = VaultSyncFolder::configuredFolder().has_value();
  if (!hasFolder) {
    QLabel* first = VaultSheetParts::label(localized(QStringLiteral("Vault Sync Folder First")), 11,
                                           Theme::Colors::cancel(), host);
    first->setObjectName(QStringLiteral("folderFirst"));
    column->addWidget(first);
  }
  auto addCard = [&](const char* title, const char* detail, const char* icon, bool destaque, const char* name, Passo to) {
    auto* card = new VaultSyncChoiceCard(localized(QLatin1String(title)), localized(QLatin1String(detail)),
                                         QLatin1String(icon), destaque, host);
    card->setObjectName(QLatin1String(name));
    card->setEnabled(hasFolder);
    connect(card, &QAbstractButton::clicked, this, [this, to] { setPasso(to); });
    column->addWidget(card);
  };
  // Asked once per showing of the screen: it reads the folder.
  if (control_.remoteAlreadySetUp()) {
    QLabel* found = syncMediumLabel(QStringLiteral("Vault Sync Found Folder Title"), 11, host);
    QPalette palette = found->palette();
    palette.setColor(QPalette::WindowText, Theme::Colors::cancel());
    found->setPalette(palette);
    found->setObjectName(QStringLiteral("foundFolder"));
    column->addWidget(found);
    addCard("Vault Sync Use Existing", "Vault Sync Use Existing Explain", "arrow.down.circle", true, "useExisting",
            Passo::entrar);
    auto* replace = SuperficieDeClique::plainText(localized(QStringLiteral("Vault Sync Replace Existing")),
                                                  Theme::Colors::deny, DisplayFonts::system(10), host,
                                                  QStringLiteral("replaceExisting"));
    connect(replace, &QAbstractButton::clicked, this, &VaultSyncSheet::confirmarApagar);
    column->addWidget(replace, 0, Qt::AlignLeft);
  } else {
    addCard("Vault Sync Create New", "Vault Sync Create New Explain", "plus.circle", true, "createNew",
            Passo::escolherChave);
    addCard("Vault Sync Use Existing", "Vault Sync Use Existing Explain", "arrow.down.circle", false, "useExisting",
            Passo::entrar);
  }
  return host;
}

// The chosen sync folder ("~"-shortened) or the note that none is chosen, and the button that
// chooses one.
QWidget* VaultSyncSheet::folderRow(QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  const std::optional<QString> folder = VaultSyncFolder::configuredFolder();
  QLabel* path = VaultSheetParts::label(folder ? Paths::tildeShortened(*folder)
                                               : localized(QStringLiteral("Vault Sync No Folder")),
                                        11, folder ? Theme::Colors::textPrimary() : Theme::Colors::textTertiary(), row);
  path->setObjectName(QStringLiteral("folderPath"));
  layout->addWidget(path, 1);
  QPushButton* choose = syncSheetButton(QStringLiteral("Vault Sync Choose Folder"), QStringLiteral("chooseFolder"), row);
  connect(choose, &QPushButton::clicked, this, &VaultSyncSheet::chooseFolder);
  layout->addWidget(choose);
  return row;
}

void VaultSyncSheet::chooseFolder() {
  QPointer<VaultSyncSheet> self(this);
  chooser_.chooseFolder(this, VaultSyncFolder::configuredFolder().value_or(QString()),
                        [self](const std::optional<QString>& folder) {
                          if (!folder) return;
                          VaultSyncFolder::setConfiguredFolder(*folder);
                          if (self && !self->ligado() && self->passo_ == Passo::inicio) self->showScreen();
                        });
}

QWidget* VaultSyncSheet::telaEscolherChave() {
  QVBoxLayout* column = nullptr;
  QWidget* host = syncScreenHost(this, 12, &column);
  column->addWidget(syncMediumLabel(QStringLiteral("Vault Sync Key Question"), 12, host));
  auto* generated = new VaultSyncChoiceCard(localized(QStringLiteral("Vault Sync Key Generated")),
                                            localized(QStringLiteral("Vault Sync Key Generated Explain")),
                                            QStringLiteral("dice"), true, host);
  generated->setObjectName(QStringLiteral("keyGenerated"));
  connect(generated, &QAbstractButton::clicked, this, &VaultSyncSheet::sortearCodigo);
  column->addWidget(generated);
  auto* own = new VaultSyncChoiceCard(localized(QStringLiteral("Vault Sync Key Own")),
                                      localized(QStringLiteral("Vault Sync Key Own Explain")), QStringLiteral("key"),
                                      false, host);
  own->setObjectName(QStringLiteral("keyOwn"));
  connect(own, &QAbstractButton::clicked, this, [this] {
    setErro(std::nullopt);
    setPasso(Passo::minhaSenha);
  });
  column->addWidget(own);
  return host;
}

void VaultSyncSheet::sortearCodigo() {
  setErro(std::nullopt);
  const auto made = control_.newRecoveryCode();
  if (!std::holds_alternative<QString>(made)) {
    setErro(QStringLiteral("Vault Sync Error Generic"));
    return;
  }
  codigoSorteado_ = std::get<QString>(made);
  setPasso(Passo::verCodigo);
}

QWidget* VaultSyncSheet::telaCodigo() {
  QVBoxLayout* column = nullptr;
  QWidget* host = syncScreenHost(this, 12, &column);
  column->addWidget(syncMediumLabel(QStringLiteral("Vault Sync Code Preview Title"), 12, host));
  QLabel* code = VaultSheetParts::label(codigoSorteado_, 12, Theme::Colors::textPrimary(), host);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSize(12);
  code->setFont(mono);
  code->setObjectName(QStringLiteral("generatedCode"));
  code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  code->setMargin(8);
  code->setAutoFillBackground(true);
  QPalette fill = code->palette();
  fill.setColor(QPalette::Window, Theme::Colors::rowFill());
  code->setPalette(fill);
  column->addWidget(code);
  column->addWidget(VaultSheetParts::label(localized(QStringLiteral("Vault Sync Code Warning")), 11,
                                           Theme::Colors::cancel(), host));
  column->addWidget(VaultSheetParts::label(localized(QStringLiteral("Vault Sync Code Explain")), 10,
                                           Theme::Colors::textSecondary(), host));
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  QPushButton* copy = syncSheetButton(QStringLiteral("Vault Sync Copy"), QStringLiteral("copyCode"), host);
  connect(copy, &QPushButton::clicked, this, &VaultSyncSheet::copiarCodigo);
  row->addWidget(copy);
  auto* saved = new QCheckBox(localized(QStringLiteral("Vault Sync Code Saved")), host);
  saved->setObjectName(QStringLiteral("codeSaved"));
  connect(saved, &QCheckBox::toggled, this, [this](bool on) {
    guardou_ = on;
    refreshActions();
  });
  row->addWidget(saved);
  row->addStretch();
  QPushButton* confirm = syncSheetButton(QStringLiteral("Vault Sync Create Confirm"), QStringLiteral("createConfirm"), host);
  connect(confirm, &QPushButton::clicked, this, [this] { criar(codigoSorteado_); });
  row->addWidget(confirm);
  column->addLayout(row);
  return host;
}

void VaultSyncSheet::copiarCodigo() {
  SecretClipboard::copy(codigoSorteado_);
  copiou_ = true;
  refreshActions();
}

QWidget* VaultSyncSheet::telaMinhaSenha() {
  QVBoxLayout* column = nullptr;
  QWidget* host = syncScreenHost(this, 4, &column);
  column->addWidget(VaultSheetParts::label(localized(QStringLiteral("Vault Sync Own Password Explain")), 10,
                                           Theme::Colors::textSecondary(), host));
  column->addSpacing(4);
  auto* first = new CampoDeSenha(localized(QStringLiteral("Vault Sync Own Password")), host);
  first->setObjectName(QStringLiteral("ownPassword"));
  auto* again = new CampoDeSenha(localized(QStringLiteral("Vault Sync Own Password Again")), host);
  again->setObjectName(QStringLiteral("ownPasswordAgain"));
  auto* list = new ListaDeRequisitos(host);
  list->setObjectName(QStringLiteral("requirements"));
  const auto recheck = [this, list] {
    list->setResultado(VaultSyncPassword::check(minhaSenha_, minhaSenhaDeNovo_));
    refreshActions();
  };
  connect(first, &CampoDeSenha::textoChanged, this, [this, recheck](const QString& text) {
    minhaSenha_ = text;
    recheck();
  });
  connect(again, &CampoDeSenha::textoChanged, this, [this, recheck](const QString& text) {
    minhaSenhaDeNovo_ = text;
    recheck();
  });
  column->addWidget(first);
  column->addWidget(again);
  column->addSpacing(4);
  column->addWidget(list);
  column->addSpacing(4);
  QPushButton* confirm = syncSheetButton(QStringLiteral("Vault Sync Create Confirm"), QStringLiteral("createConfirm"), host);
  connect(confirm, &QPushButton::clicked, this, [this] { criar(minhaSenha_); });
  column->addLayout(trailingRow(confirm));
  return host;
}

QWidget* VaultSyncSheet::telaEntrar() {
  QVBoxLayout* column = nullptr;
  QWidget* host = syncScreenHost(this, 4, &column);
  column->addWidget(VaultSheetParts::label(localized(QStringLiteral("Vault Sync Enter Code Explain")), 10,
                                           Theme::Colors::textSecondary(), host));
  column->addSpacing(4);
  column->addWidget(syncMediumLabel(QStringLiteral("Vault Sync Enter Code"), 11, host));
  // Masked: the same field takes an own passphrase.
  auto* field = new CampoDeSenha(QString(), host, true);
  field->setObjectName(QStringLiteral("joinCode"));
  connect(field, &CampoDeSenha::textoChanged, this, [this](const QString& text) {
    codigoDigitado_ = text;
    refreshActions();
  });
  column->addWidget(field);
  column->addSpacing(4);
  QPushButton* join = syncSheetButton(QStringLiteral("Vault Sync Join"), QStringLiteral("joinButton"), host);
  connect(join, &QPushButton::clicked, this, &VaultSyncSheet::entrar);
  column->addLayout(trailingRow(join));
  return host;
}

// The enabled state of the screen's action buttons and the copy button's label.
void VaultSyncSheet::refreshActions() {
  if (!screen_) return;
  auto* confirm = screen_->findChild<QPushButton*>(QStringLiteral("createConfirm"));
  if (confirm && passo_ == Passo::verCodigo) confirm->setEnabled(!trabalhando_ && (guardou_ || copiou_));
  if (confirm && passo_ == Passo::minhaSenha)
    confirm->setEnabled(!trabalhando_ && VaultSyncPassword::check(minhaSenha_, minhaSenhaDeNovo_).aceitavel());
  if (auto* join = screen_->findChild<QPushButton*>(QStringLiteral("joinButton")))
    join->setEnabled(!trabalhando_ && !codigoDigitado_.isEmpty());
  if (auto* copy = screen_->findChild<QPushButton*>(QStringLiteral("copyCode"))) {
    copy->setText(localized(copiou_ ? QStringLiteral("Vault Sync Copied") : QStringLiteral("Vault Sync Copy")));
    copy->setIcon(Symbols::vaultIcon(copiou_ ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), 12,
                                     Theme::Colors::textSecondary()));
  }
}

void VaultSyncSheet::criar(const QString& code) {
  trabalhando_ = true;
  setErro(std::nullopt);
  refreshActions();
  QPointer<VaultSyncSheet> self(this);
  control_.create(code, [self](const std::variant<QString, VaultSyncControl::Error>& outcome) {
    if (!self) return;  // closed meanwhile: the engine finished, the sync button shows it
    self->trabalhando_ = false;
    if (const auto* error = std::get_if<VaultSyncControl::Error>(&outcome))
      self->setErro(VaultSyncFailureKeys::forAction(*error, VaultSyncFailureKeys::Action::create));
    else
      self->limparEntradas();
    self->refreshActions();
  });
}

void VaultSyncSheet::entrar() {
  trabalhando_ = true;
  setErro(std::nullopt);
  refreshActions();
  QPointer<VaultSyncSheet> self(this);
  control_.join(codigoDigitado_, [self](const std::optional<VaultSyncControl::Error>& error) {
    if (!self) return;
    self->trabalhando_ = false;
    if (error)
      self->setErro(VaultSyncFailureKeys::forAction(*error, VaultSyncFailureKeys::Action::join));
    else
      self->limparEntradas();
    self->refreshActions();
  });
}
