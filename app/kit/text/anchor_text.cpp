#include "kit/text/anchor_text.h"

#include <QList>
#include <QLocale>
#include <QStringList>

namespace AnchorText {

QString format(const QPointF& p) {
  const auto number = [](double v) {
    QString text = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
  };
  return number(p.x()) + QLatin1Char(',') + number(p.y());
}

std::optional<QPointF> parse(const QString& text) {
  QList<double> numbers;
  for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const double value = piece.trimmed().toDouble(&ok);
    if (ok) numbers.append(value);
  }
  if (numbers.size() != 2) return std::nullopt;
  return QPointF(numbers[0], numbers[1]);
}

}  // namespace AnchorText
