#include "report/view/report_table_columns.h"

#include <QFontMetricsF>
#include <QPainter>
#include <numeric>

#include "kit/widgets/fitting_label.h"
#include "report/view/report_view_style.h"

namespace ReportTableColumns {

QList<QRectF> cells(qreal left, qreal width, qreal top, qreal height, const QList<qreal>& widths) {
  const qreal fixed = std::accumulate(widths.begin(), widths.end(), 0.0) + widths.size() * kSpacing;
  QList<QRectF> result{QRectF(left, top, std::max(0.0, width - fixed), height)};
  qreal x = left + result.front().width();
  for (const qreal w : widths) {
    x += kSpacing;
    result.append(QRectF(x, top, w, height));
    x += w;
  }
  return result;
}

void text(QPainter& painter, const QRectF& cell, const QString& value, const QFont& font, const QColor& color,
          Qt::Alignment alignment) {
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(cell, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, ReportViewStyle::line(value, font, cell.width()));
}

void fittedText(QPainter& painter, const QRectF& cell, const QString& value, const QFont& font, const QColor& color,
                Qt::Alignment alignment, qreal minimumScale) {
  const qreal size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
  const qreal scale = FittingLabel::fit(QFontMetricsF(font).horizontalAdvance(value), size, cell.width(), minimumScale) / size;
  painter.save();
  painter.translate(cell.topLeft());
  painter.scale(scale, scale);
  text(painter, QRectF(0, 0, cell.width() / scale, cell.height() / scale), value, font, color, alignment);
  painter.restore();
}

}  // namespace ReportTableColumns
