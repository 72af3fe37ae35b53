#include "report/pdf/report_pdf_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <cmath>

#include "kit/display_fonts.h"
#include "kit/text/outside_text.h"

namespace ReportPdfText {

namespace {

// A device of 72 dots an inch, where a point is one unit.
const QImage& referenceDevice() {
  static const QImage image = [] {
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    return device;
  }();
  return image;
}

QFontMetricsF metrics(const QFont& font) { return QFontMetricsF(font, &referenceDevice()); }

QFont pointSized(QFont font, qreal size, qreal tracking) {
  font.setPointSizeF(size);
  if (tracking != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
  return font;
}

qreal alignedX(QPointF at, qreal maxWidth, qreal textWidth, Qt::Alignment alignment) {
  if (alignment & Qt::AlignRight) return at.x() + maxWidth - textWidth;
  if (alignment & Qt::AlignHCenter) return at.x() + (maxWidth - textWidth) / 2;
  return at.x();
}

}  // namespace

QFont system(qreal size, QFont::Weight weight, qreal tracking) {
  return pointSized(DisplayFonts::system(size, weight), size, tracking);
}

QFont serif(qreal size, qreal tracking) { return pointSized(DisplayFonts::serifSemibold(size), size, tracking); }

qreal lineHeight(const QFont& font) { return metrics(font).height(); }

qreal width(const QFont& font, const QString& text) { return metrics(font).horizontalAdvance(OutsideText::oneLine(text)); }

qreal drawLine(QPainter& painter, QPointF at, qreal maxWidth, const QString& given, const QFont& font,
               const QColor& color, Qt::Alignment alignment) {
  const QString text = OutsideText::oneLine(given);
  const QFontMetricsF fm = metrics(font);
  const QString shown = fm.horizontalAdvance(text) > maxWidth ? fm.elidedText(text, Qt::ElideRight, maxWidth) : text;
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(QPointF(alignedX(at, maxWidth, fm.horizontalAdvance(shown), alignment), at.y() + fm.ascent()), shown);
  return fm.height();
}

qreal drawShrinking(QPainter& painter, QPointF at, qreal maxWidth, const QString& given, const QFont& font,
                    const QColor& color, qreal leastScale, Qt::Alignment alignment) {
  const QString text = OutsideText::oneLine(given);
  const QFontMetricsF full = metrics(font);
  const qreal natural = full.horizontalAdvance(text);
  QFont shown = font;
  if (natural > maxWidth && natural > 0) {
    const qreal scale = std::max(leastScale, maxWidth / natural);
    shown.setPointSizeF(font.pointSizeF() * scale);
  }
  // The smaller face sits on the full line's baseline.
  const QFontMetricsF fm = metrics(shown);
  const QString cut = fm.horizontalAdvance(text) > maxWidth ? fm.elidedText(text, Qt::ElideRight, maxWidth) : text;
  painter.setFont(shown);
  painter.setPen(color);
  painter.drawText(QPointF(alignedX(at, maxWidth, fm.horizontalAdvance(cut), alignment), at.y() + full.ascent()), cut);
  return full.height();
}

qreal drawWrapped(QPainter* painter, QPointF at, qreal width, const QString& text, const QFont& font,
                  const QColor& color, int maxLines) {
  QTextLayout layout(text, font, const_cast<QImage*>(&referenceDevice()));
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal height = 0;
  int lines = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
    if (maxLines > 0 && ++lines >= maxLines) break;
  }
  layout.endLayout();
  if (painter) {
    painter->setPen(color);
    layout.draw(painter, at);
  }
  return height;
}

}  // namespace ReportPdfText
