#include "decisions/view/thumbs_row.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "kit/widgets/plain_text_painter.h"
#include "decisions/view/row_metrics.h"
#include "kit/display_fonts.h"

namespace {

using RowMetrics::kRadius;
using RowMetrics::kPadX;
using RowMetrics::kPadY;
using RowMetrics::kGap;
constexpr qreal kMark = 30;

const QString& thumbsUp() {
  static const QString mark = QString::fromUcs4(U"\U0001F44D");
  return mark;
}
QFont markFont() { return DisplayFonts::system(DisplayFonts::TextStyle::title3); }
using RowMetrics::hintFont;

}  // namespace

ThumbsRow::ThumbsRow(QWidget* parent) : TapWidget(parent), progress_(this, 180, QEasingCurve::InOutQuad) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void ThumbsRow::setLook(const Look& look) {
  if (look == look_) return;
  const bool textChanged = look.label != look_.label || look.hint != look_.hint;
  look_ = look;
  progress_.moveTo(look.progress, isVisible());
  if (textChanged) updateGeometry();
  update();
}

qreal ThumbsRow::labelWidth(int width) const {
  qreal w = width - 2 * kPadX - kMark - kGap;
  if (!look_.hint.isEmpty()) w -= kGap + QFontMetricsF(hintFont()).horizontalAdvance(look_.hint);
  return qMax<qreal>(40, w);
}

int ThumbsRow::heightForWidth(int width) const {
  const qreal label =
      PlainTextPainter::height(look_.label, DisplayFonts::serifSemibold(look_.labelSize), labelWidth(width), 0);
  return qCeil(qMax(label, QFontMetricsF(markFont()).height()) + 2 * kPadY);
}

void ThumbsRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(look_.opacity);
  const QRectF r(rect());
  QPainterPath shape;
  shape.addRoundedRect(r, kRadius, kRadius);
  painter.setClipPath(shape);
  painter.fillPath(shape, Theme::Colors::rowFill());
  if (progress_.shown() > 0)
    painter.fillRect(QRectF(0, 0, r.width() * qBound(0.0, progress_.shown(), 1.0), r.height()),
                     Theme::withOpacity(Theme::Colors::allow(), 0.5));

  painter.setFont(markFont());
  painter.setPen(Theme::Colors::textPrimary());
  painter.drawText(QRectF(kPadX, 0, kMark, r.height()), Qt::AlignCenter, thumbsUp());

  const qreal x = kPadX + kMark + kGap;
  const qreal w = labelWidth(width());
  const QFont labelFont = DisplayFonts::serifSemibold(look_.labelSize);
  const qreal h = PlainTextPainter::height(look_.label, labelFont, w, 0);
  PlainTextPainter::draw(painter, QRectF(x, (r.height() - h) / 2, w, h), look_.label, labelFont,
                         Theme::Colors::textPrimary(), 0);
  if (!look_.hint.isEmpty()) {
    painter.setFont(hintFont());
    painter.setPen(Theme::Colors::textTertiary());
    painter.drawText(QRectF(0, 0, r.width() - kPadX, r.height()), Qt::AlignVCenter | Qt::AlignRight, look_.hint);
  }

  painter.setClipping(false);
  painter.setBrush(Qt::NoBrush);
  const qreal inset = look_.outlineWidth / 2;
  painter.setPen(QPen(look_.outline(), look_.outlineWidth));
  painter.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), kRadius - inset, kRadius - inset);
}
