#include "vault/view/vault_list_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "kit/localization_manager.h"
#include "kit/widgets/plain_tooltip.h"
#include "kit/theme.h"
#include "kit/widgets/symbols/vault_symbols.h"
#include "vault/view/vault_sheet_parts.h"

namespace {

// A text mark for the template kinds where the symbol table has none.
constexpr int kKindSymbolSize = 14;

// The template kind's symbol; none for a generic vault, which shows its colour bar instead.
QString kindSymbol(const std::optional<VaultKind>& kind) {
  if (!kind) return QString();
  switch (*kind) {
    case VaultKind::openRouter:
      return QStringLiteral("point.3.connected.trianglepath.dotted");
    case VaultKind::gateway:
      return QStringLiteral("server.rack");
    case VaultKind::bedrock:
    case VaultKind::vertex:
      return QStringLiteral("cloud.fill");
    case VaultKind::generic:
      return QString();
  }
  return QString();
}

QLabel* rowLabel(QWidget* parent, int pointSize, const QColor& color) {
  QLabel* label = VaultSheetParts::label(QString(), pointSize, color, parent);
  label->setWordWrap(false);
  return label;
}

}  // namespace

VaultListRow::VaultListRow(std::function<void()> onClick, QWidget* parent) : QWidget(parent), onClick_(std::move(onClick)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 5, 8, 5);
  row->setSpacing(8);
  mark_ = rowLabel(this, 11, Theme::Colors::accent());
  mark_->setFixedWidth(18);
  row->addWidget(mark_);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  name_ = rowLabel(this, 12, Theme::Colors::textPrimary());
  count_ = rowLabel(this, 10, Theme::Colors::textTertiary());
  texts->addWidget(name_);
  texts->addWidget(count_);
  row->addLayout(texts);
  row->addStretch();
  heldBadge_ = rowLabel(this, 9, Theme::Colors::deny());
  heldBadge_->setPixmap(
      Symbols::vaultIcon(QStringLiteral("exclamationmark.triangle"), 12, Theme::Colors::deny()).pixmap(12, 12));
  heldBadge_->hide();
  row->addWidget(heldBadge_);
  badge_ = rowLabel(this, 9, Theme::Colors::always());
  badge_->setPixmap(Symbols::vaultIcon(QStringLiteral("globe"), 12, Theme::Colors::always()).pixmap(12, 12));
  badge_->setToolTip(localized(QStringLiteral("Vault Global Badge")));
  row->addWidget(badge_);
}

QString VaultListRow::contagem(qsizetype count) {
  if (count == 1) return localized(QStringLiteral("Vault Var Count One"));
  return printfFormat(localized(QStringLiteral("Vault Var Count Many")), {QString::number(count)});
}

QColor VaultListRow::colorFromHex(const QString& hex) {
  bool ok = false;
  const uint value = hex.toUInt(&ok, 16);
  if (!ok) return QColor(0, 0, 0);
  return QColor((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

void VaultListRow::update(const EnvVault& vault, bool selected, const QStringList& held) {
  selected_ = selected;
  showsBar_ = !vault.isGatewayKind();
  bar_ = vault.colorHex ? colorFromHex(*vault.colorHex) : QColor(Theme::Colors::textTertiary());
  if (const QString symbol = kindSymbol(vault.kind); symbol != markSymbol_) {
    markSymbol_ = symbol;
    mark_->setPixmap(symbol.isEmpty() ? QPixmap()
                                      : Symbols::vaultIcon(symbol, kKindSymbolSize, Theme::Colors::accent())
                                            .pixmap(kKindSymbolSize, kKindSymbolSize));
  }
  if (name_->text() != vault.name) name_->setText(vault.name);
  count_->setText(contagem(vault.vars.size()));
  badge_->setVisible(vault.isGlobal);
  heldBadge_->setVisible(!held.isEmpty());
  heldBadge_->setToolTip(held.isEmpty() ? QString()
                                        : PlainTooltip::of(localizedFormat(QStringLiteral("Vault Held Badge"),
                                                                           {held.join(QStringLiteral(", "))})));
  QWidget::update();
}

QString VaultListRow::nameText() const { return name_->text(); }
QString VaultListRow::countText() const { return count_->text(); }
bool VaultListRow::showsGlobalBadge() const { return !badge_->isHidden(); }
bool VaultListRow::showsHeldBadge() const { return !heldBadge_->isHidden(); }
QString VaultListRow::heldTooltip() const { return heldBadge_->toolTip(); }

void VaultListRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (selected_) {
    QPainterPath fill;
    fill.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(fill, QColor(Theme::Colors::rowFill()));
  }
  if (showsBar_) {
    QPainterPath barPath;
    barPath.addRoundedRect(QRectF(8 + 7.5, (height() - 26) / 2.0, 3, 26), 2, 2);
    painter.fillPath(barPath, bar_);
  }
}

void VaultListRow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onClick_) onClick_();
}
