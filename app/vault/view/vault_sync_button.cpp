#include "vault/view/vault_sync_button.h"

#include <QPainter>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"
#include "vault/sync/vault_sync_engine.h"
#include "kit/widgets/plain_tooltip.h"

VaultSyncButton::VaultSyncButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setFixedHeight(28);
  // Room for the symbol and the title beside it.
  setMinimumWidth(44 + fontMetrics().horizontalAdvance(localized(QStringLiteral("Vault Sync Title"))));
  setToolTip(localized(QStringLiteral("Vault Sync Help")));
  setAccessibleName(localized(QStringLiteral("Vault Sync Title")));
}

void VaultSyncButton::follow(VaultSyncEngine& engine) {
  if (engine_) disconnect(engine_, nullptr, this, nullptr);
  engine_ = &engine;
  connect(&engine, &VaultSyncEngine::statusChanged, this, &VaultSyncButton::refresh);
  refresh();
}

void VaultSyncButton::refresh() {
  const VaultSyncEngine::Status status = engine_ ? engine_->status() : VaultSyncEngine::Status::off();
  symbol_ = status.symbol();
  accent_ = status.kind != VaultSyncEngine::Status::Kind::off;
  QString tip = localized(QStringLiteral("Vault Sync Help"));
  if (status.kind == VaultSyncEngine::Status::Kind::failed) tip += QLatin1Char('\n') + localized(status.messageKey);
  setToolTip(PlainTooltip::of(tip));
  update();
}

void VaultSyncButton::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor tint = accent_ ? Theme::Colors::accent() : Theme::Colors::textSecondary();
  const qreal side = qMin(width(), height()) - 8;
  const QRectF square(8, (height() - side) / 2.0, side, side);
  Symbols::paint(painter, symbol_, square, tint);
  painter.setPen(tint);
  painter.drawText(QRectF(square.right() + 6, 0, width() - square.right() - 6, height()), Qt::AlignVCenter,
                   localized(QStringLiteral("Vault Sync Title")));
}
