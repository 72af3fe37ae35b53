#include "kit/text/iso_date.h"

#include <QTimeZone>

namespace IsoDate {
namespace {

const QString& pattern() {
  static const QString form = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'");
  return form;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// "dddd-dd-ddTdd:dd:ddZ" exactly: Qt's reader alone would take single-digit fields.
bool hasShape(const QString& text) {
  static constexpr char16_t shape[] = u"0000-00-00T00:00:00Z";
  constexpr qsizetype length = sizeof(shape) / sizeof(shape[0]) - 1;
  if (text.size() != length) return false;
  for (qsizetype i = 0; i < length; ++i) {
    const bool ok = shape[i] == u'0' ? isDigit(text.at(i)) : text.at(i) == QChar(shape[i]);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

QDateTime wholeSeconds(const QDateTime& date) {
  if (!date.isValid()) return date;
  return QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC);
}

QString format(const QDateTime& date) { return wholeSeconds(date).toString(pattern()); }

std::optional<QDateTime> parse(const QString& text) {
  if (!hasShape(text)) return std::nullopt;
  // Read digit by digit (the shape is checked): Qt's format parser costs microseconds per call,
  // and feeds read thousands of dates at start-up.
  const auto number = [&](qsizetype at, qsizetype digits) {
    int value = 0;
    for (qsizetype i = at; i < at + digits; ++i) value = value * 10 + (text.at(i).unicode() - u'0');
    return value;
  };
  const QDate day(number(0, 4), number(5, 2), number(8, 2));
  const QTime time(number(11, 2), number(14, 2), number(17, 2));
  if (!day.isValid() || !time.isValid()) return std::nullopt;  // a 13th month, a 61st second, year 0
  // Date and time apart, so that no local clock's gap can void a UTC time.
  return QDateTime(day, time, Qt::UTC);  // the Qt::TimeSpec form allocates no time zone
}

}  // namespace IsoDate
