// Text on the report's pages: faces at fractional point sizes (the page is drawn at one unit a
// point), measured against a 72-dpi reference so that pagination, tests and the PDF agree, and
// drawn on one line cut at the end, shrunk before it is cut, or wrapped. A one-line text is
// drawn and measured as OutsideText::oneLine gives it: names from outside pose as nothing else.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

namespace ReportPdfText {

// The system face, and the serif display face; `tracking` is extra points between letters.
QFont system(qreal size, QFont::Weight weight = QFont::Normal, qreal tracking = 0);
QFont serif(qreal size, qreal tracking = 0);

qreal lineHeight(const QFont& font);
qreal width(const QFont& font, const QString& text);

// One line at `at` (its top), at most `maxWidth` wide, cut with an ellipsis; aligned left, right
// (its right edge at at.x() + maxWidth) or centred. Returns the line's height.
qreal drawLine(QPainter& painter, QPointF at, qreal maxWidth, const QString& text, const QFont& font,
               const QColor& color, Qt::Alignment alignment = Qt::AlignLeft);
// One line that shrinks down to `leastScale` of its size to fit before it is cut; the height is
// that of the full size.
qreal drawShrinking(QPainter& painter, QPointF at, qreal maxWidth, const QString& text, const QFont& font,
                    const QColor& color, qreal leastScale, Qt::Alignment alignment = Qt::AlignLeft);
// Wrapped onto as many lines as it needs (at most `maxLines` when above 0); with no painter it
// only measures. Returns the height.
qreal drawWrapped(QPainter* painter, QPointF at, qreal width, const QString& text, const QFont& font,
                  const QColor& color, int maxLines = 0);

}  // namespace ReportPdfText
