// The columns of the Report tab's tables: the first takes the width the others leave, the others
// have fixed widths, 8 pt apart, so that a header and its rows line up. Pure geometry and the
// painting of one cell's text; main thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace ReportTableColumns {

inline constexpr qreal kSpacing = 8;

// The cells across `width` from `left`, `top` and `height` given: the first fills, the rest have
// `widths` in order.
QList<QRectF> cells(qreal left, qreal width, qreal top, qreal height, const QList<qreal>& widths);
// One line of text in a cell, cut with an ellipsis.
void text(QPainter& painter, const QRectF& cell, const QString& text, const QFont& font, const QColor& color,
          Qt::Alignment alignment);
// One line of text that shrinks to `minimumScale` of its size before it is cut.
void fittedText(QPainter& painter, const QRectF& cell, const QString& text, const QFont& font, const QColor& color,
                Qt::Alignment alignment, qreal minimumScale);

}  // namespace ReportTableColumns
