#include "support/text_format.h"

namespace TextFormat {
namespace {

bool isLengthModifier(QChar c) { return c == u'l' || c == u'h' || c == u'q' || c == u'z'; }
bool isConversion(QChar c) { return c == u'd' || c == u'i' || c == u'u' || c == u'@' || c == u's'; }

QString render(const QVariant& value, QChar conversion) {
  if (conversion == u'@' || conversion == u's') return value.toString();
  bool ok = false;
  const qlonglong n = value.toLongLong(&ok);
  return ok ? QString::number(n) : value.toString();
}

}  // namespace

QString printf(const QString& format, const QVariantList& arguments) {
  QString out;
  out.reserve(format.size() + 16);
  qsizetype nextArgument = 0;
  const qsizetype n = format.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = format.at(i);
    if (c != u'%' || i + 1 >= n) {
      out += c;
      continue;
    }
    if (format.at(i + 1) == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    // %[N$][length]conversion
    qsizetype j = i + 1;
    qsizetype position = -1;
    qsizetype digitsEnd = j;
    while (digitsEnd < n && format.at(digitsEnd).isDigit()) ++digitsEnd;
    if (digitsEnd > j && digitsEnd < n && format.at(digitsEnd) == u'$') {
      position = format.mid(j, digitsEnd - j).toLongLong() - 1;
      j = digitsEnd + 1;
    }
    while (j < n && isLengthModifier(format.at(j))) ++j;
    if (j >= n || !isConversion(format.at(j))) {
      out += c;  // not a placeholder we fill: keep it literally
      continue;
    }
    const qsizetype index = position >= 0 ? position : nextArgument++;
    if (index >= 0 && index < arguments.size()) out += render(arguments.at(index), format.at(j));
    i = j;
  }
  return out;
}

}  // namespace TextFormat
