#include "kit/widgets/symbol_view.h"

#include <QPainter>
#include <cmath>

#include "kit/widgets/symbols.h"

SymbolView::SymbolView(const QString& symbol, qreal size, PaintColor color, QWidget* parent)
    : QWidget(parent), symbol_(symbol), size_(size), color_(std::move(color)) {
  setFixedSize(sizeHint());
}

void SymbolView::setColor(PaintColor color) {
  color_ = std::move(color);
  update();
}

QSize SymbolView::sizeHint() const {
  const int side = static_cast<int>(std::ceil(size_)) + 2;
  return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF box((width() - size_) / 2, (height() - size_) / 2, size_, size_);
  Symbols::paint(painter, symbol_, box, color_.of(*this));
}
