// The small pieces the preflight sheet is built of: plain-text labels in the sheet's sizes and
// tones, block headers, dividers, and the icon-and-two-lines rows of findings and hazards. Outside
// text (details, evidence, names) is always plain and cut to a bounded length. Main thread.
#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace PreflightSheetParts {

inline constexpr qsizetype kMaxLineChars = 240;

// One line of outside text: line breaks become spaces, cut at `maxChars` with an ellipsis.
QString bounded(const QString& text, qsizetype maxChars = kMaxLineChars);

// A plain label at `size` points in `color`, wrapping when asked.
QLabel* text(QWidget* parent, const QString& content, double size, const QColor& color, bool wrap = true,
             bool semibold = false);
// 10 points, tertiary text colour, wrapping.
QLabel* small(QWidget* parent, const QString& content);
// A block header: 10-point semibold, primary colour, 2 points above.
QLabel* header(QWidget* parent, const QString& key);
QWidget* divider(QWidget* parent);
// A row of a 10-point icon glyph and two lines: the title (11 points, medium) and the detail
// (10 points, monospaced, tertiary).
QWidget* iconRow(QWidget* parent, const QString& glyph, const QColor& glyphColor, const QString& title,
                 const QString& detail);
// "x,y": the widget's centre on the screen (what a desktop test clicks).
QString centre(const QWidget* widget);

}  // namespace PreflightSheetParts
