#include "kit/widgets/symbol_view.h"

#include <QPainter>
#include <cmath>

#include "kit/widgets/symbols.h"

SymbolView::SymbolView(const QString& symbol, qreal size, Theme::DynamicColor color, QWidget* parent)
    : QWidget(parent), symbol_(symbol), size_(size), color_(color) {
  setFixedSize(sizeHint());
}

QSize SymbolView::sizeHint() const {
  const int side = static_cast<int>(std::ceil(size_)) + 2;
  return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Symbols::paint(painter, symbol_, QRectF(rect()).adjusted(1, 1, -1, -1), color_());
}
