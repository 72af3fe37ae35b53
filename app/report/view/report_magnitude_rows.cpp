#include "report/view/report_magnitude_rows.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "report/view/report_view_style.h"
#include "usage/usage_palette.h"

namespace {
constexpr qreal kMagnitudeLabelWidth = 150;
constexpr qreal kMagnitudeGap = 8;
constexpr qreal kMagnitudeTrack = 14;
constexpr qreal kMagnitudeRowSpacing = 2;
}  // namespace

ReportMagnitudeRows::ReportMagnitudeRows(const QList<Row>& rows, qreal valueWidth, QWidget* parent)
    : QWidget(parent), rows_(rows), valueWidth_(valueWidth) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

qreal ReportMagnitudeRows::rowHeight() const {
  return std::max(kMagnitudeTrack, QFontMetricsF(ReportViewStyle::font(11)).height());
}

QRectF ReportMagnitudeRows::barRect(int index) const {
  const qreal trackWidth = std::max(0.0, width() - kMagnitudeLabelWidth - valueWidth_ - 2 * kMagnitudeGap);
  const qreal top = index * (rowHeight() + kMagnitudeRowSpacing) + (rowHeight() - kMagnitudeTrack) / 2;
  const double share = std::isfinite(rows_[index].share) ? std::max(0.0, rows_[index].share) : 0;
  return {kMagnitudeLabelWidth + kMagnitudeGap, top + 3, std::max(trackWidth * share, 2.0), 8};
}

QSize ReportMagnitudeRows::sizeHint() const {
  const qreal height = rows_.size() * rowHeight() + std::max<qsizetype>(0, rows_.size() - 1) * kMagnitudeRowSpacing;
  return {400, int(std::ceil(height))};
}

QSize ReportMagnitudeRows::minimumSizeHint() const { return {int(kMagnitudeLabelWidth + valueWidth_ + 2 * kMagnitudeGap + 2), sizeHint().height()}; }

void ReportMagnitudeRows::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFont labelFont = ReportViewStyle::font(11);
  const QFont valueFont = ReportViewStyle::digits(10.5);
  const QColor bar = UsagePalette::magnitude()();
  for (int i = 0; i < rows_.size(); ++i) {
    const qreal top = i * (rowHeight() + kMagnitudeRowSpacing);
    painter.setFont(labelFont);
    painter.setPen(Theme::Colors::textPrimary());
    painter.drawText(QRectF(0, top, kMagnitudeLabelWidth, rowHeight()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ReportViewStyle::line(rows_[i].label, labelFont, kMagnitudeLabelWidth));
    painter.setPen(Qt::NoPen);
    painter.setBrush(bar);
    painter.drawRoundedRect(barRect(i), 2, 2);
    painter.setFont(valueFont);
    painter.setPen(Theme::Colors::textSecondary());
    painter.drawText(QRectF(width() - valueWidth_, top, valueWidth_, rowHeight()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, rows_[i].value);
  }
}
