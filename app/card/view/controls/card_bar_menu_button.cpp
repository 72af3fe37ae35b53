#include "card/view/controls/card_bar_menu_button.h"

#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "kit/widgets/plain_tooltip.h"
#include "kit/widgets/symbols.h"

CardBarMenuButton::CardBarMenuButton(const QString& symbol, qreal symbolSize, QWidget* parent)
    : QWidget(parent), symbol_(symbol), symbolSize_(symbolSize), menu_(new QMenu(this)) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

bool CardBarMenuButton::setLook(const QColor& tint, const QString& help) {
  if (tint == tint_ && help == help_) return false;
  tint_ = tint;
  help_ = help;
  setToolTip(PlainTooltip::of(help));
  update();
  return true;
}

void CardBarMenuButton::setSymbol(const QString& symbol) {
  if (symbol == symbol_) return;
  symbol_ = symbol;
  update();
}

QMenu* CardBarMenuButton::prepareMenu() {
  menu_->clear();
  // Submenus and action groups made by the last fill belong to the menu: they go with it.
  for (QObject* child : menu_->children())
    if (child->isWidgetType() || qobject_cast<QActionGroup*>(child)) child->deleteLater();
  if (fill) fill(menu_);
  return menu_;
}

void CardBarMenuButton::openMenu() {
  prepareMenu();
  if (menu_->isEmpty()) return;
  menu_->popup(mapToGlobal(QPoint(0, height())));
}

QSize CardBarMenuButton::sizeHint() const { return {18, kHeight}; }

QRectF CardBarMenuButton::symbolBox() const {
  const qreal side = std::min<qreal>(symbolSize_ + 2, height());
  return {(width() - side) / 2, (height() - side) / 2, side, side};
}

void CardBarMenuButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  Symbols::paint(painter, symbol_, symbolBox(), tint_);
}

void CardBarMenuButton::mousePressEvent(QMouseEvent* event) { click_.press(event); }

void CardBarMenuButton::mouseReleaseEvent(QMouseEvent* event) {
  if (click_.release(event, rect())) openMenu();
}

// A quick second click is another click, never the card's double click.
void CardBarMenuButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
