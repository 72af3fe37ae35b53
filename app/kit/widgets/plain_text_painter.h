// Draws outside text as plain text, wrapped at word boundaries onto at most a given number of
// lines, the last cut with an ellipsis; never interpreted as markup.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextOption>

class QPainter;

namespace PlainTextPainter {

enum class Elide { end, middle };

// The height the text takes at `width` with at most `maxLines` lines (0: no limit).
qreal height(const QString& text, const QFont& font, qreal width, int maxLines);
// Draws it from the top left of `rect`; returns the height used.
qreal draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
           const QColor& color, int maxLines, Elide elide = Elide::end);
// One line (OutsideText::oneLine), cut to fit `width`.
QString singleLine(const QString& text, const QFont& font, qreal width, Elide elide);

}  // namespace PlainTextPainter
