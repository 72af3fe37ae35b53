#include "card/view/card_symbol_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "kit/widgets/plain_tooltip.h"
#include "kit/widgets/symbols.h"

CardSymbolButton::CardSymbolButton(qreal symbolSize, QWidget* parent) : QWidget(parent), symbolSize_(symbolSize) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

QSize CardSymbolButton::sizeHint() const {
  const int side = int(std::ceil(symbolSize_)) + 4;
  return {side, side};
}

void CardSymbolButton::setSymbol(const QString& symbol, const QColor& color, const QString& help) {
  if (symbol == symbol_ && color == color_ && toolTip() == PlainTooltip::of(help)) return;
  symbol_ = symbol;
  color_ = color;
  setToolTip(PlainTooltip::of(help));
  update();
}

void CardSymbolButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal inset = (width() - symbolSize_) / 2;
  Symbols::paint(painter, symbol_, QRectF(inset, inset, symbolSize_, symbolSize_), color_);
}

void CardSymbolButton::mousePressEvent(QMouseEvent* event) {
  click_.press(event);
}

void CardSymbolButton::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = click_.release(event, rect());
  if (click && onClick) onClick();
}

void CardSymbolButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
