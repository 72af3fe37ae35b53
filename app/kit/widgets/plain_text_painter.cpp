#include "kit/widgets/plain_text_painter.h"
#include "kit/text/outside_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace PlainTextPainter {
namespace {

struct Lines {
  QStringList texts;
  qreal lineHeight = 0;
};

Lines layout(const QString& text, const QFont& font, qreal width, int maxLines) {
  Lines out;
  const QFontMetricsF metrics(font);
  out.lineHeight = metrics.lineSpacing();
  QString flattened = text;
  flattened.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout textLayout(flattened, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  textLayout.setTextOption(option);
  textLayout.beginLayout();
  for (;;) {
    QTextLine line = textLayout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const bool last = maxLines > 0 && out.texts.size() == maxLines - 1;
    if (last) {
      const QString rest = flattened.mid(line.textStart());
      QString joined = rest;
      joined.replace(QChar::LineSeparator, QLatin1Char(' '));
      out.texts.append(metrics.elidedText(joined, Qt::ElideRight, width));
      break;
    }
    out.texts.append(flattened.mid(line.textStart(), line.textLength()).trimmed());
  }
  textLayout.endLayout();
  if (out.texts.isEmpty()) out.texts.append(QString());
  return out;
}

}  // namespace

qreal height(const QString& text, const QFont& font, qreal width, int maxLines) {
  const Lines lines = layout(text, font, width, maxLines);
  return lines.texts.size() * lines.lineHeight;
}

qreal draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
           const QColor& color, int maxLines, Elide elide) {
  painter.save();
  painter.setFont(font);
  painter.setPen(color);
  qreal y = rect.top();
  if (maxLines == 1) {
    const QFontMetricsF metrics(font);
    painter.drawText(QPointF(rect.left(), y + metrics.ascent()), singleLine(text, font, rect.width(), elide));
    painter.restore();
    return metrics.lineSpacing();
  }
  const Lines lines = layout(text, font, rect.width(), maxLines);
  const QFontMetricsF metrics(font);
  for (const QString& line : lines.texts) {
    painter.drawText(QPointF(rect.left(), y + metrics.ascent()), line);
    y += lines.lineHeight;
  }
  painter.restore();
  return y - rect.top();
}

QString singleLine(const QString& text, const QFont& font, qreal width, Elide elide) {
  return QFontMetricsF(font).elidedText(OutsideText::oneLine(text), elide == Elide::middle ? Qt::ElideMiddle : Qt::ElideRight, width);
}

}  // namespace PlainTextPainter
