#include "decisions/view/option_row.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "kit/widgets/plain_text_painter.h"
#include "kit/widgets/symbols.h"
#include "decisions/view/row_metrics.h"
#include "kit/display_fonts.h"
#include "kit/widgets/plain_tooltip.h"

namespace {

using RowMetrics::kRadius;
using RowMetrics::kPadX;
using RowMetrics::kPadY;
constexpr qreal kBadge = 30;
using RowMetrics::kGap;

QFont optionTitleFont() { return DisplayFonts::serifSemibold(16); }
QFont subtitleFont() { return DisplayFonts::system(12); }
qreal checkSize() { return DisplayFonts::styleSize(DisplayFonts::TextStyle::title3) + 5; }

}  // namespace

OptionRow::OptionRow(QWidget* parent)
    : QWidget(parent), progress_(this, 180, QEasingCurve::InOutQuad), highlight_(this, 120, QEasingCurve::OutQuad) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void OptionRow::setSpec(const RowSpec& spec) {
  const bool textChanged = spec.title != spec_.title || spec.subtitle != spec_.subtitle ||
                           spec.subtitleLines != spec_.subtitleLines ||
                           spec.selected.has_value() != spec_.selected.has_value();
  const RowSpec old = spec_;
  spec_ = spec;
  if (old.progress != spec.progress) progress_.moveTo(spec.progress, isVisible());
  highlight_.moveTo(spec.highlighted ? 1 : 0, isVisible());
  if (textChanged) updateGeometry();
  if (old.help != spec.help) setToolTip(PlainTooltip::of(spec.help));
  update();
}

qreal OptionRow::textWidth(int width) const {
  qreal w = width - 2 * kPadX - kBadge - kGap;
  if (spec_.selected) w -= kGap + checkSize();
  return qMax<qreal>(40, w);
}

int OptionRow::heightForWidth(int width) const {
  const qreal w = textWidth(width);
  qreal text = PlainTextPainter::height(spec_.title, optionTitleFont(), w, 0);
  if (!spec_.subtitle.isEmpty())
    text += 2 + PlainTextPainter::height(spec_.subtitle, subtitleFont(), w, spec_.subtitleLines);
  return qCeil(qMax(kBadge, text) + 2 * kPadY);
}

QSize OptionRow::sizeHint() const { return {400, heightForWidth(400)}; }

QPointF OptionRow::badgeCenter() const { return {kPadX + kBadge / 2, height() / 2.0}; }

void OptionRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(spec_.reachable ? 1.0 : 0.5);
  const QRectF r = QRectF(rect());
  QPainterPath shape;
  shape.addRoundedRect(r, kRadius, kRadius);
  painter.setClipPath(shape);
  const QColor tint = spec_.tint();
  painter.fillPath(shape, Theme::Colors::rowFill());
  if (progress_.shown() > 0)
    painter.fillRect(QRectF(0, 0, r.width() * qBound(0.0, progress_.shown(), 1.0), r.height()),
                     Theme::withOpacity(tint, 0.42));

  // Badge.
  const QRectF badge(kPadX, (r.height() - kBadge) / 2, kBadge, kBadge);
  painter.setPen(Qt::NoPen);
  painter.setBrush(spec_.reachable ? tint : Theme::withOpacity(Theme::Colors::textTertiary(), 0.35));
  painter.drawEllipse(badge);
  if (spec_.reachable) {
    painter.setFont(DisplayFonts::serifBold(17));
    painter.setPen(Theme::Colors::onTint());
    painter.drawText(badge, Qt::AlignCenter, QString::number(spec_.number));
  } else {
    const qreal s = DisplayFonts::styleSize(DisplayFonts::TextStyle::caption) + 4;
    Symbols::paint(painter, QStringLiteral("keyboard"),
                   QRectF(badge.center().x() - s / 2, badge.center().y() - s / 2, s, s),
                   Theme::Colors::textSecondary());
  }

  // Title and subtitle, centred vertically as one column.
  const qreal x = kPadX + kBadge + kGap;
  const qreal w = textWidth(width());
  const qreal titleHeight = PlainTextPainter::height(spec_.title, optionTitleFont(), w, 0);
  const qreal subtitleHeight =
      spec_.subtitle.isEmpty() ? 0 : 2 + PlainTextPainter::height(spec_.subtitle, subtitleFont(), w, spec_.subtitleLines);
  qreal y = (r.height() - titleHeight - subtitleHeight) / 2;
  PlainTextPainter::draw(painter, QRectF(x, y, w, titleHeight), spec_.title, optionTitleFont(),
                         Theme::Colors::textPrimary(), 0);
  if (!spec_.subtitle.isEmpty())
    PlainTextPainter::draw(painter, QRectF(x, y + titleHeight + 2, w, subtitleHeight), spec_.subtitle,
                           subtitleFont(), Theme::Colors::textSecondary(), spec_.subtitleLines,
                           PlainTextPainter::Elide::middle);

  if (spec_.selected) {
    const qreal s = checkSize();
    const QRectF box(r.width() - kPadX - s, (r.height() - s) / 2, s, s);
    Symbols::paint(painter, *spec_.selected ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"),
                   box, *spec_.selected ? tint : Theme::Colors::textTertiary());
  }

  // Border inside the shape.
  painter.setClipping(false);
  painter.setBrush(Qt::NoBrush);
  const bool strong = highlight_.shown() > 0.5 || spec_.selected.value_or(false);
  const qreal width = strong ? 1.5 : 1;
  painter.setPen(QPen(strong ? tint : Theme::Colors::hairline(), width));
  const qreal inset = width / 2;
  painter.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), kRadius - inset, kRadius - inset);
}

void OptionRow::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void OptionRow::mouseReleaseEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  if (pressed_ && inside && event->button() == Qt::LeftButton && onClick) onClick();
  pressed_ = false;
}
