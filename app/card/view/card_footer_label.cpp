#include "card/view/card_footer_label.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "kit/widgets/plain_tooltip.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"
#include "kit/text/outside_text.h"

namespace {
constexpr qreal kFooterSymbol = 9;
constexpr int kFooterGap = 3;
}  // namespace

CardFooterLabel::CardFooterLabel(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QFont CardFooterLabel::textFont() const {
  QFont font = this->font();
  font.setPointSizeF(9);
  if (semibold_) font.setWeight(QFont::DemiBold);
  return font;
}

void CardFooterLabel::setContent(const QString& symbol, const QString& text, const QColor& color, const QString& help,
                                 bool semibold) {
  const QString line = OutsideText::oneLine(text);
  if (symbol == symbol_ && line == text_ && color == color_ && help == help_ && semibold == semibold_) return;
  symbol_ = symbol;
  text_ = line;
  color_ = color;
  help_ = help;
  semibold_ = semibold;
  setToolTip(help.isEmpty() ? QString() : PlainTooltip::of(help));
  updateGeometry();
  update();
}

void CardFooterLabel::setIconOnly(bool iconOnly) {
  if (iconOnly == iconOnly_) return;
  iconOnly_ = iconOnly;
  updateGeometry();
  update();
}

QSize CardFooterLabel::sizeHint() const {
  const QFontMetrics metrics(textFont());
  int width = symbol_.isEmpty() ? 0 : int(kFooterSymbol) + 1;
  if (!iconOnly_ && !text_.isEmpty()) width += (width ? kFooterGap : 0) + metrics.horizontalAdvance(text_) + 1;
  return {width, std::max(metrics.height(), int(kFooterSymbol) + 2)};
}

QSize CardFooterLabel::minimumSizeHint() const {
  return {symbol_.isEmpty() ? 8 : int(kFooterSymbol) + 1, sizeHint().height()};
}

void CardFooterLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    setCursor(onClick && isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
  }
  QWidget::changeEvent(event);
}

void CardFooterLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = isEnabled() ? color_ : Theme::withOpacity(color_, 0.45);
  qreal x = 0;
  if (!symbol_.isEmpty()) {
    Symbols::paint(painter, symbol_, QRectF(0, (height() - kFooterSymbol) / 2, kFooterSymbol, kFooterSymbol), color);
    x = kFooterSymbol + 1 + kFooterGap;
  }
  if (iconOnly_ || text_.isEmpty() || x >= width()) return;
  const QFont font = textFont();
  painter.setFont(font);
  painter.setPen(color);
  const int room = width() - int(x);
  painter.drawText(QRectF(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(font).elidedText(text_, Qt::ElideRight, room));
}

void CardFooterLabel::mousePressEvent(QMouseEvent* event) {
  if (!onClick) return QWidget::mousePressEvent(event);
  click_.press(event);
}

void CardFooterLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (!onClick) return QWidget::mouseReleaseEvent(event);
  const bool click = click_.release(event, rect());
  if (click && isEnabled()) onClick();
}
