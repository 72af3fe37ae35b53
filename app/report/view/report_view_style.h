// The look the Report tab's pieces share: the system face at a size, weight and letter spacing
// (with tabular digits where figures stand in columns), section headings, plain labels in a
// palette colour, the capsule chips and the colour swatches. Main thread only.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>

#include "kit/theme.h"

class QLabel;
class QPainter;
class QWidget;

namespace ReportViewStyle {

QFont font(qreal size, QFont::Weight weight = QFont::Normal, qreal letterSpacing = 0);
QFont digits(qreal size, QFont::Weight weight = QFont::Normal);

// A one-line plain label in `color`.
QLabel* label(const QString& text, const QFont& font, Theme::DynamicColor color, QWidget* parent);
// The same, wrapping over as many lines as it needs.
QLabel* wrapping(const QString& text, const QFont& font, Theme::DynamicColor color, QWidget* parent);
// The heading of a section: the key's text at 10 pt semibold, spaced 1.3, tertiary.
QLabel* sectionLabel(const QString& key, QWidget* parent);

// A capsule chip: `text` padded 5 by 1 (or as given), on `fill`, in `ink`.
struct Chip {
  QString text;
  QFont font;
  QColor fill;
  QColor ink;
  qreal padX = 5;
  qreal padY = 1;

  QSizeF size() const;
  // Drawn with its top-left at `at`; returns its rectangle.
  QRectF paint(QPainter& painter, QPointF at) const;
};
// The chip of a work group: its name at 8.5 pt semibold in its colour, on the colour at 16 %.
Chip groupChip(const QString& name, const std::optional<QString>& colorHex);

// Outside text as one line (breaks and direction controls gone) cut to `width` with an ellipsis.
QString line(const QString& text, const QFont& font, qreal width);

// The widget's centre on the screen as "x,y", for the debug log's events that scripts drive.
QString centre(const QWidget* widget);

// A 9 × 9 rounded square of `color`, vertically centred at `centreY`.
void paintSwatch(QPainter& painter, qreal x, qreal centreY, const QColor& color);

}  // namespace ReportViewStyle
