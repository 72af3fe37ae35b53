#include "card/view/card_time_row.h"

#include <QFontDatabase>
#include <QPainter>

#include "kit/localization_manager.h"
#include "kit/widgets/plain_tooltip.h"
#include "kit/widgets/symbols.h"

namespace {
constexpr int kTimeSymbol = 9;
constexpr int kTimeGap = 3;
}  // namespace

CardTimeRow::CardTimeRow(QWidget* parent) : QWidget(parent) {
  setToolTip(PlainTooltip::of(localized(QStringLiteral("Time Card Tooltip"))));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont CardTimeRow::digitsFont() const {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(9);
  return font;
}

void CardTimeRow::setSegments(const QList<CardFooterState::Segment>& segments) {
  if (segments == segments_) return;
  segments_ = segments;
  updateGeometry();
  update();
}

QString CardTimeRow::text() const {
  QStringList parts;
  for (const CardFooterState::Segment& segment : segments_) parts << segment.text;
  return parts.join(u' ');
}

QSize CardTimeRow::sizeHint() const {
  const QFontMetrics metrics(digitsFont());
  int width = kTimeSymbol;
  for (const CardFooterState::Segment& segment : segments_) width += kTimeGap + metrics.horizontalAdvance(segment.text);
  return {width + 1, std::max(metrics.height(), kTimeSymbol + 2)};
}

void CardTimeRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor symbolColor = segments_.isEmpty() ? palette().color(QPalette::WindowText) : segments_.last().color;
  Symbols::paint(painter, QStringLiteral("timer"), QRectF(0, (height() - kTimeSymbol) / 2.0, kTimeSymbol, kTimeSymbol),
                 symbolColor);
  const QFont font = digitsFont();
  const QFontMetrics metrics(font);
  painter.setFont(font);
  int x = kTimeSymbol;
  for (const CardFooterState::Segment& segment : segments_) {
    x += kTimeGap;
    painter.setPen(segment.color);
    const int width = metrics.horizontalAdvance(segment.text);
    painter.drawText(QRect(x, 0, width + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, segment.text);
    x += width;
  }
}
