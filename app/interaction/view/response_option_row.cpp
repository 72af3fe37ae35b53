#include "interaction/view/response_option_row.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "kit/display_fonts.h"
#include "kit/widgets/plain_text_painter.h"
#include "kit/widgets/symbols.h"

namespace {

constexpr qreal kRowRadius = 8;
constexpr qreal kBadgeSide = 28;
constexpr qreal kRowPadX = 12;
constexpr qreal kRowPadY = 8;
constexpr qreal kOptionGap = 8;

}  // namespace

ResponseOptionRow::ResponseOptionRow(int number, const QString& label, const QString& symbol,
                                     Theme::DynamicColor tint, QWidget* parent)
    : QWidget(parent), number_(number), label_(label), symbol_(symbol), tint_(tint) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  fill_.setDuration(180);
  fill_.setEasingCurve(QEasingCurve::InOutQuad);
  connect(&fill_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    shown_ = value.toDouble();
    update();
  });
}

void ResponseOptionRow::setProgress(double progress) {
  if (progress == target_) return;
  target_ = progress;
  fill_.stop();
  if (!isVisible()) {
    shown_ = progress;
    return update();
  }
  fill_.setStartValue(shown_);
  fill_.setEndValue(progress);
  fill_.start();
}

QSize ResponseOptionRow::sizeHint() const {
  const qreal text = QFontMetricsF(DisplayFonts::serifSemibold(15)).height();
  return {200, static_cast<int>(std::ceil(std::max(kBadgeSide, text) + 2 * kRowPadY))};
}

void ResponseOptionRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF r(rect());
  QPainterPath shape;
  shape.addRoundedRect(r, kRowRadius, kRowRadius);
  painter.setClipPath(shape);
  const QColor tint = tint_();
  painter.fillPath(shape, Theme::Colors::rowFill());
  if (shown_ > 0) painter.fillRect(QRectF(0, 0, r.width() * std::clamp(shown_, 0.0, 1.0), r.height()), Theme::withOpacity(tint, 0.45));

  const QRectF badge(kRowPadX, (r.height() - kBadgeSide) / 2, kBadgeSide, kBadgeSide);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tint);
  painter.drawEllipse(badge);
  painter.setPen(Theme::Colors::onTint());
  painter.setFont(DisplayFonts::serifBold(16));
  painter.drawText(badge, Qt::AlignCenter, QString::number(number_));

  const qreal symbolSide = DisplayFonts::styleSize(DisplayFonts::TextStyle::caption) + 2;
  const QRectF symbol(r.right() - kRowPadX - symbolSide, (r.height() - symbolSide) / 2, symbolSide, symbolSide);
  Symbols::paint(painter, symbol_, symbol, Theme::Colors::textSecondary());
  const QRectF text(badge.right() + kOptionGap, 0, symbol.left() - kOptionGap - badge.right() - kOptionGap, r.height());
  const QFont labelFont = DisplayFonts::serifSemibold(15);
  painter.setFont(labelFont);
  painter.setPen(Theme::Colors::textPrimary());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   PlainTextPainter::singleLine(label_, labelFont, text.width(), PlainTextPainter::Elide::end));

  painter.setClipping(false);
  const bool held = target_ > 0;
  const qreal line = held ? 1.5 : 1;
  painter.setPen(QPen(held ? tint : Theme::Colors::hairline(), line));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(r.adjusted(line / 2, line / 2, -line / 2, -line / 2), kRowRadius, kRowRadius);
}

void ResponseOptionRow::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
}

void ResponseOptionRow::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click && onClick) onClick();
}
