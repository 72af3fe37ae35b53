#include "vault/view/vault_sync_sheet.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/control_log.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/symbols/vault_symbols.h"
#include "vault/env_vault_unlock.h"
#include "vault/sync/vault_sync_control.h"
#include "vault/sync/vault_sync_folder.h"
#include "vault/view/campo_de_senha.h"
#include "vault/view/vault_sheet_parts.h"
#include "kit/display_fonts.h"
#include "kit/widgets/superficie_de_clique.h"

VaultSyncSheet::VaultSyncSheet(VaultSyncControl& control, DeviceOwnerAuth& auth, VaultSyncFolderChooser& chooser,
                               QWidget* parent)
    : QDialog(parent), control_(control), chooser_(chooser), unlock_(std::make_unique<EnvVaultUnlock>(auth)) {
  setWindowTitle(localized(QStringLiteral("Vault Sync Title")));
  setWindowModality(Qt::WindowModal);
  setFixedWidth(kWidth);
  column_ = static_cast<QVBoxLayout*>(VaultSheetParts::column(this));
  column_->setSpacing(12);
  column_->addWidget(buildHeader());
  column_->addWidget(HairlineDivider::make(this));
  errorLine_ = VaultSheetParts::errorLabel(this);
  errorLine_->setObjectName(QStringLiteral("errorLine"));
  column_->addWidget(errorLine_);
  showScreen();
  connect(&control_, &VaultSyncControl::changed, this, [this] {
    // Sync went off underneath (turned off elsewhere): setup starts again from the start screen.
    if (!ligado() && shownScreen_ == QLatin1String("ligado")) passo_ = Passo::inicio;
    if (ligado() || shownScreen_ == QLatin1String("ligado")) showScreen();
  });
}

VaultSyncSheet::~VaultSyncSheet() = default;

bool VaultSyncSheet::ligado() const { return control_.status().kind != VaultSyncControl::Status::Kind::off; }

QWidget* VaultSyncSheet::buildHeader() {
  header_ = new QWidget(this);
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto* icon = new QLabel(header_);
  icon->setObjectName(QStringLiteral("headerIcon"));
  icon->setPixmap(Symbols::vaultIcon(QStringLiteral("icloud"), 15, Theme::Colors::accent()).pixmap(15, 15));
  row->addWidget(icon);
  auto* back = new QToolButton(header_);
  back->setObjectName(QStringLiteral("backButton"));
  back->setAutoRaise(true);
  back->setFixedSize(20, 20);
  back->setIcon(Symbols::vaultIcon(QStringLiteral("chevron.left"), 12, Theme::Colors::textSecondary()));
  back->setToolTip(localized(QStringLiteral("Vault Sync Back")));
  connect(back, &QToolButton::clicked, this, [this] {
    const auto previous = passoAnterior();
    if (!previous) return;
    limparEntradas();
    setPasso(*previous);
  });
  row->addWidget(back);
  QLabel* title = VaultSheetParts::label(localized(QStringLiteral("Vault Sync Title")), 13,
                                         Theme::Colors::textPrimary(), header_);
  QFont font = title->font();
  font.setWeight(QFont::DemiBold);
  title->setFont(font);
  row->addWidget(title, 1);
  auto* close = SuperficieDeClique::plainText(localized(QStringLiteral("Close")), Theme::Colors::textSecondary,
                                             DisplayFonts::system(11), header_, QStringLiteral("closeButton"));
  connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
  row->addWidget(close);
  return header_;
}

std::optional<VaultSyncSheet::Passo> VaultSyncSheet::passoAnterior() const {
  if (ligado()) return std::nullopt;
  switch (passo_) {
    case Passo::inicio: return std::nullopt;
    case Passo::escolherChave: return Passo::inicio;
    case Passo::verCodigo: return Passo::escolherChave;
    case Passo::minhaSenha: return Passo::escolherChave;
    case Passo::entrar: return Passo::inicio;
  }
  return std::nullopt;
}

void VaultSyncSheet::refreshHeader() {
  const bool hasBack = passoAnterior().has_value();
  header_->findChild<QLabel*>(QStringLiteral("headerIcon"))->setVisible(!hasBack);
  header_->findChild<QToolButton*>(QStringLiteral("backButton"))->setVisible(hasBack);
}

void VaultSyncSheet::setPasso(Passo passo) {
  passo_ = passo;
  showScreen();
}

void VaultSyncSheet::setErro(const std::optional<QString>& key) {
  erro_ = key;
  errorLine_->setText(key ? localized(*key) : QString());
  errorLine_->setVisible(key.has_value());
  // The line takes room: the sheet grows with it rather than squeeze the screen (a recovery code
  // would be cut).
  fitHeight();
  if (key) DebugLog::event(QStringLiteral("vault_sync_error"), {{QStringLiteral("key"), *key}});
}

// The screen is built anew when it changes, so that each one starts with its own fields; the
// connected screen also when the status, the last sync or the summary change.
void VaultSyncSheet::showScreen() {
  if (screen_) {
    column_->removeWidget(screen_);
    screen_->hide();
    screen_->deleteLater();
  }
  if (ligado()) {
    shownScreen_ = QStringLiteral("ligado");
    screen_ = telaLigado();
  } else {
    shownScreen_ = QStringLiteral("setup");
    switch (passo_) {
      case Passo::inicio: screen_ = telaInicio(); break;
      case Passo::escolherChave: screen_ = telaEscolherChave(); break;
      case Passo::verCodigo: screen_ = telaCodigo(); break;
      case Passo::minhaSenha: screen_ = telaMinhaSenha(); break;
      case Passo::entrar: screen_ = telaEntrar(); break;
    }
  }
  column_->insertWidget(2, screen_);
  // A screen that asks for a passphrase opens with its first field taking the typing, once the
  // layout has shown the new screen.
  if (auto* field = screen_->findChild<CampoDeSenha*>()) {
    QPointer<QLineEdit> input(field->input());
    QTimer::singleShot(0, this, [input] {
      if (input) input->setFocus(Qt::OtherFocusReason);
    });
  }
  refreshHeader();
  refreshActions();
  fitHeight();
  // Again once the new screen is polished: its fonts set the wrapped texts' heights.
  QTimer::singleShot(0, this, &VaultSyncSheet::fitHeight);
  logScreen();
}

// The screen's name, the status, whether a last sync shows, the chosen folder on the start
// screen, and the centre of each named button and passphrase input of the screen (and the
// header's close button).
void VaultSyncSheet::logScreen() {
  static const char* const statusNames[] = {"off", "idle", "syncing", "failed"};
  static const char* const passoNames[] = {"inicio", "escolherChave", "verCodigo", "minhaSenha", "entrar"};
  QList<std::pair<QString, QWidget*>> controls{{QStringLiteral("close"), header_->findChild<QAbstractButton*>(QStringLiteral("closeButton"))}};
  for (QWidget* child : screen_->findChildren<QWidget*>()) {
    if (child->objectName().isEmpty()) continue;
    if (auto* campo = qobject_cast<CampoDeSenha*>(child)) controls.append({child->objectName(), campo->input()});
    else if (qobject_cast<QAbstractButton*>(child)) controls.append({child->objectName(), child});
  }
  const VaultSyncControl::Status status = control_.status();
  QList<std::pair<QString, QString>> facts{
      {QStringLiteral("screen"), ligado() ? QStringLiteral("ligado") : QLatin1String(passoNames[int(passo_)])},
      {QStringLiteral("status"), QLatin1String(statusNames[int(status.kind)])},
      {QStringLiteral("lastSync"), control_.lastSyncedAt() ? QStringLiteral("1") : QStringLiteral("0")}};
  if (!status.messageKey.isEmpty()) facts.append({QStringLiteral("message"), status.messageKey});
  if (!ligado() && passo_ == Passo::inicio)
    facts.append({QStringLiteral("folder"), VaultSyncFolder::configuredFolder().value_or(QStringLiteral("-"))});
  ControlLog::whenLaidOut(this, QStringLiteral("vault_sync_screen"), controls, facts);
}

// The width stays; the height follows the screen's wrapped texts.
void VaultSyncSheet::fitHeight() {
  column_->activate();
  resize(kWidth, std::max(column_->totalHeightForWidth(kWidth), column_->totalMinimumSize().height()));
}

void VaultSyncSheet::limparEntradas() {
  minhaSenha_.clear();
  minhaSenhaDeNovo_.clear();
  codigoDigitado_.clear();
  codigoSorteado_.clear();
  guardou_ = false;
  copiou_ = false;
  setErro(std::nullopt);
}

// Reveal and delete pass the login password once per 300 s of this sheet.
void VaultSyncSheet::passGate(std::function<void()> then) {
  QPointer<VaultSyncSheet> self(this);
  unlock_->unlock([self, then = std::move(then)](bool ok) {
    if (!self) return;
    if (!ok) {
      self->setErro(QStringLiteral("Vault Unlock Failed"));
      return;
    }
    then();
  });
}
