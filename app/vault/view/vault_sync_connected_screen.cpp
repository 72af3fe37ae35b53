// VaultSyncSheet: the connected screen (status, last sync, summary, revealed code, sync now,
// reveal, turn off, delete) and the two confirmations.
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/symbols/vault_symbols.h"
#include "vault/env_vault_unlock.h"
#include "vault/sync/vault_sync_control.h"
#include "vault/sync/vault_sync_failure_keys.h"
#include "vault/view/vault_sheet_parts.h"
#include "vault/view/vault_sync_sheet.h"

namespace {

QColor syncStatusColor(VaultSyncControl::Status::Kind kind) {
  using Kind = VaultSyncControl::Status::Kind;
  switch (kind) {
    case Kind::off:
    case Kind::idle: return Theme::Colors::allow();
    case Kind::syncing: return Theme::Colors::cancel();
    case Kind::failed: return Theme::Colors::deny();
  }
  return Theme::Colors::allow();
}

QString syncStatusText(const VaultSyncControl::Status& status) {
  using Kind = VaultSyncControl::Status::Kind;
  switch (status.kind) {
    case Kind::off: return localized(QStringLiteral("Vault Sync Status Off"));
    case Kind::idle: return localized(QStringLiteral("Vault Sync Status On"));
    case Kind::syncing: return localized(QStringLiteral("Vault Sync Status Syncing"));
    case Kind::failed: return localized(status.messageKey);
  }
  return QString();
}

QLabel* statusDot(const QColor& color, QWidget* parent) {
  QPixmap dot(7, 7);
  dot.fill(Qt::transparent);
  QPainter painter(&dot);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawEllipse(QRectF(0, 0, 7, 7));
  auto* label = new QLabel(parent);
  label->setObjectName(QStringLiteral("statusDot"));
  label->setPixmap(dot);
  label->setProperty("dotColor", color);
  return label;
}

QPushButton* connectedButton(const QString& key, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(localized(key), parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

// Cancel is the default: Return, like Escape, leaves the sync as it is.
ConfirmationSheet* syncConfirmation(QWidget* parent, const QString& titleKey, const QString& bodyKey,
                                    const QString& confirmKey) {
  auto* box = ConfirmationSheet::question(parent, localized(titleKey), localized(bodyKey));
  QPushButton* cancel = box->addButton(localized(QStringLiteral("Cancel")), ConfirmationSheet::Role::reject);
  cancel->setObjectName(QStringLiteral("cancel"));
  QPushButton* confirm = box->addButton(localized(confirmKey), ConfirmationSheet::Role::destructive);
  confirm->setObjectName(QStringLiteral("confirm"));
  box->setDefaultButton(cancel);
  return box;
}

}  // namespace

QWidget* VaultSyncSheet::telaLigado() {
  auto* host = new QWidget(this);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  const VaultSyncControl::Status status = control_.status();
  auto* statusRow = new QHBoxLayout;
  statusRow->setSpacing(4);
  statusRow->addStretch();
  statusRow->addWidget(statusDot(syncStatusColor(status.kind), host));
  QLabel* text = VaultSheetParts::label(syncStatusText(status), 11, Theme::Colors::textSecondary(), host);
  text->setObjectName(QStringLiteral("statusText"));
  statusRow->addWidget(text);
  statusRow->addStretch();
  column->addLayout(statusRow);
  if (const auto at = control_.lastSyncedAt()) {
    const QLocale locale;
    const QString when = locale.toString(at->toLocalTime().date(), QLocale::ShortFormat) + u' ' +
                         locale.toString(at->toLocalTime().time(), QLocale::ShortFormat);
    QLabel* last = VaultSheetParts::label(localizedFormat(QStringLiteral("Vault Sync Last"), {when}), 10,
                                          Theme::Colors::textTertiary(), host);
    last->setObjectName(QStringLiteral("lastSync"));
    column->addWidget(last);
  }
  if (const auto summary = control_.lastSummary()) {
    QLabel* line = VaultSheetParts::label(*summary, 10, Theme::Colors::textTertiary(), host);
    line->setObjectName(QStringLiteral("summary"));
    column->addWidget(line);
  }
  if (codigoRevelado_) {
    QLabel* code = VaultSheetParts::label(*codigoRevelado_, 11, Theme::Colors::textPrimary(), host);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(11);
    code->setFont(mono);
    code->setObjectName(QStringLiteral("revealedCode"));
    code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    code->setMargin(8);
    column->addWidget(code);
  }
  column->addWidget(HairlineDivider::make(host));
  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  QPushButton* now = connectedButton(QStringLiteral("Vault Sync Now"), QStringLiteral("syncNow"), host);
  now->setEnabled(status.kind != VaultSyncControl::Status::Kind::syncing);
  connect(now, &QPushButton::clicked, this, [this] {
    setErro(std::nullopt);
    control_.syncNow();
  });
  actions->addWidget(now);
  QPushButton* reveal = connectedButton(QStringLiteral("Vault Sync Reveal Code"), QStringLiteral("revealCode"), host);
  connect(reveal, &QPushButton::clicked, this, &VaultSyncSheet::revelarCodigo);
  actions->addWidget(reveal);
  actions->addStretch();
  auto* more = new QToolButton(host);
  more->setObjectName(QStringLiteral("moreMenu"));
  more->setAutoRaise(true);
  more->setFixedSize(20, 20);
  more->setIcon(Symbols::vaultIcon(QStringLiteral("ellipsis.circle"), 12, Theme::Colors::textSecondary()));
  more->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(more);
  connect(menu->addAction(localized(QStringLiteral("Vault Sync Turn Off"))), &QAction::triggered, this,
          &VaultSyncSheet::confirmarDesligar);
  menu->addSeparator();
  connect(menu->addAction(localized(QStringLiteral("Vault Sync Delete Cloud"))), &QAction::triggered, this,
          &VaultSyncSheet::confirmarApagar);
  more->setMenu(menu);
  actions->addWidget(more);
  column->addLayout(actions);
  return host;
}

void VaultSyncSheet::revelarCodigo() {
  passGate([this] {
    // Nothing stored: nothing shows, and no error.
    codigoRevelado_ = control_.storedCode();
    showScreen();
  });
}

void VaultSyncSheet::confirmarDesligar() {
  if (turnOffConfirmation_) return;
  ConfirmationSheet* box = syncConfirmation(this, QStringLiteral("Vault Sync Turn Off Title"),
                                      QStringLiteral("Vault Sync Turn Off Body"), QStringLiteral("Vault Sync Turn Off"));
  turnOffConfirmation_ = box;
  QAbstractButton* confirm = box->findChild<QPushButton*>(QStringLiteral("confirm"));
  connect(confirm, &QAbstractButton::clicked, this, [this] {
    control_.disable();
    codigoRevelado_.reset();
    setPasso(Passo::inicio);
  });
  box->open();
}

void VaultSyncSheet::confirmarApagar() {
  if (deleteConfirmation_) return;
  ConfirmationSheet* box = syncConfirmation(this, QStringLiteral("Vault Sync Delete Cloud Title"),
                                      QStringLiteral("Vault Sync Delete Cloud Body"),
                                      QStringLiteral("Vault Sync Delete Cloud Confirm"));
  deleteConfirmation_ = box;
  connect(box->findChild<QPushButton*>(QStringLiteral("confirm")), &QAbstractButton::clicked, this,
          &VaultSyncSheet::apagar);
  box->open();
}

void VaultSyncSheet::apagar() {
  passGate([this] {
    if (const auto error = control_.deleteCloudCopy()) {
      setErro(VaultSyncFailureKeys::forAction(*error, VaultSyncFailureKeys::Action::deleteCloudCopy));
      return;
    }
    codigoRevelado_.reset();
    limparEntradas();
    setPasso(Passo::inicio);
  });
}
