#include "card/view/drawer/drawer_glyph.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/widgets/symbols.h"

DrawerGlyph::DrawerGlyph(const QString& symbol, qreal size, QSize frame, QWidget* parent)
    : QWidget(parent), symbol_(symbol), size_(size), frame_(frame) {
  setFixedSize(frame);
}

void DrawerGlyph::setColors(const QColor& glyph, const QColor& highlight) {
  glyph_ = glyph;
  highlight_ = highlight;
  update();
}

void DrawerGlyph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (onClick && hovered_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(highlight_);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
  }
  const QRectF box((width() - size_) / 2, (height() - size_) / 2, size_, size_);
  Symbols::paint(painter, symbol_, box, glyph_);
}

void DrawerGlyph::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void DrawerGlyph::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void DrawerGlyph::mousePressEvent(QMouseEvent* event) {
  if (!onClick || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  event->accept();
}

void DrawerGlyph::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_) return QWidget::mouseReleaseEvent(event);
  pressed_ = false;
  event->accept();
  if (rect().contains(event->position().toPoint()) && onClick) onClick();
}
