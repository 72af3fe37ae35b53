#include "vault/view/vault_sync_choice_card.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "kit/theme.h"
#include "kit/widgets/symbols/vault_symbols.h"
#include "vault/view/vault_sheet_parts.h"

VaultSyncChoiceCard::VaultSyncChoiceCard(const QString& titulo, const QString& detalhe, const QString& icone,
                                         bool destaque, QWidget* parent)
    : QAbstractButton(parent), destaque_(destaque) {
  setText(titulo);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  // The detail wraps: the card's height follows its width.
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(8);
  auto* icon = new QLabel(this);
  icon->setFixedWidth(18);
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  icon->setPixmap(Symbols::vaultIcon(icone, 14, destaque ? Theme::Colors::accent() : Theme::Colors::textSecondary())
                      .pixmap(14, 14));
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = VaultSheetParts::label(titulo, 12, Theme::Colors::textPrimary(), this);
  QFont font = title_->font();
  font.setWeight(destaque ? QFont::DemiBold : QFont::Normal);
  title_->setFont(font);
  detail_ = VaultSheetParts::label(detalhe, 10, Theme::Colors::textSecondary(), this);
  texts->addWidget(title_);
  texts->addWidget(detail_);
  row->addLayout(texts, 1);
  for (QLabel* label : {icon, title_, detail_}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The labels keep their colours in every state: the whole card fades while it cannot be chosen.
void VaultSyncChoiceCard::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() != QEvent::EnabledChange) return;
  if (isEnabled()) {
    setGraphicsEffect(nullptr);
    return;
  }
  auto* fade = new QGraphicsOpacityEffect(this);
  fade->setOpacity(0.45);
  setGraphicsEffect(fade);
}

QSize VaultSyncChoiceCard::sizeHint() const { return layout()->sizeHint(); }

int VaultSyncChoiceCard::heightForWidth(int width) const { return layout()->heightForWidth(width); }

void VaultSyncChoiceCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = Theme::Colors::rowFill();
  if (isEnabled() && (destaque_ || underMouse())) {
    fill = Theme::Colors::accent();
    fill.setAlphaF(destaque_ ? (underMouse() ? 0.18 : 0.10) : 0.08);
  }
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 8, 8);
  painter.fillPath(shape, fill);
}

void VaultSyncChoiceCard::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  update();
}

void VaultSyncChoiceCard::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  update();
}
