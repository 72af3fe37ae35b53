#include "card/view/controls/card_link_badge.h"

#include <QPainter>

#include "kit/theme.h"
#include "kit/widgets/symbols.h"

CardLinkBadge::CardLinkBadge(const QString& symbol, QWidget* parent) : CardBarMenuButton(symbol, 9, parent) {
  setFixedSize(sizeHint());
}

bool CardLinkBadge::setCount(int count) {
  if (count == count_) return false;
  count_ = count;
  setFixedSize(sizeHint());
  update();
  return true;
}

QSize CardLinkBadge::sizeHint() const { return {count_ > 0 ? kLinkedWidth : kEmptyWidth, kHeight}; }

void CardLinkBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area(rect());
  if (count_ > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(Theme::Colors::accent(), 0.14));
    painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
  }
  QFont font = painter.font();
  font.setPointSizeF(8);
  font.setWeight(QFont::Medium);
  const QString number = count_ > 0 ? QString::number(count_) : QString();
  const qreal numberWidth = number.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(number) + 1;
  const qreal left = (area.width() - 10 - numberWidth) / 2;
  // The arrow in a 10-point box, scaled to 0.76 about its centre.
  const QRectF arrow(left + 1.2, (area.height() - 7.6) / 2, 7.6, 7.6);
  Symbols::paint(painter, symbol(), arrow, count_ > 0 ? QColor(Theme::Colors::accent()) : QColor(Theme::Colors::textTertiary()));
  if (number.isEmpty()) return;
  painter.setFont(font);
  painter.setPen(Theme::Colors::accent());
  painter.drawText(QRectF(left + 11, 0, numberWidth, area.height()), Qt::AlignVCenter | Qt::AlignLeft, number);
}
