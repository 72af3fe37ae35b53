#include "usage/usage_format.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "kit/duration_format.h"
#include "kit/localization_manager.h"

namespace UsageFormat {
namespace {

// The shortest fixed-notation digits of |value|, split at the point.
struct Digits {
  std::string whole;
  std::string fraction;
};

Digits shortestDigits(double magnitude) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
  const std::string text(buffer, result.ptr);
  const auto point = text.find('.');
  if (point == std::string::npos) return {text, {}};
  return {text.substr(0, point), text.substr(point + 1)};
}

// Keeps `digits` fraction digits, half to even on the dropped ones.
void roundHalfEven(Digits& number, int digits) {
  if (int(number.fraction.size()) <= digits) return;
  const std::string dropped = number.fraction.substr(size_t(digits));
  number.fraction.resize(size_t(digits));
  const bool above = dropped[0] > '5' || (dropped[0] == '5' && dropped.find_first_not_of('0', 1) != std::string::npos);
  const bool half = dropped[0] == '5' && !above;
  const char last = number.fraction.empty() ? number.whole.back() : number.fraction.back();
  if (!(above || (half && (last - '0') % 2 == 1))) return;
  std::string all = number.whole + number.fraction;
  int i = int(all.size()) - 1;
  while (i >= 0 && all[size_t(i)] == '9') all[size_t(i--)] = '0';
  if (i < 0) all.insert(all.begin(), '1');
  else ++all[size_t(i)];
  number.whole = all.substr(0, all.size() - number.fraction.size());
  number.fraction = all.substr(all.size() - number.fraction.size());
}

QString grouped(const std::string& whole, const QLocale& locale) {
  const QString separator = (locale.numberOptions() & QLocale::OmitGroupSeparator) ? QString() : locale.groupSeparator();
  QString out;
  const int length = int(whole.size());
  for (int i = 0; i < length; ++i) {
    if (i > 0 && (length - i) % 3 == 0) out += separator;
    out += QChar(u'0' + (whole[size_t(i)] - '0'));
  }
  return out;
}

}  // namespace

QString decimal(double value, int digits, int minimum, const QLocale& locale) {
  digits = std::max(0, digits);
  minimum = std::clamp(minimum, 0, digits);
  if (!std::isfinite(value)) return QString::asprintf("%.*f", digits, value);
  Digits number = shortestDigits(std::fabs(value));
  roundHalfEven(number, digits);
  while (int(number.fraction.size()) > minimum && number.fraction.back() == '0') number.fraction.pop_back();
  while (int(number.fraction.size()) < minimum) number.fraction.push_back('0');
  const bool zero = number.whole.find_first_not_of('0') == std::string::npos &&
                    number.fraction.find_first_not_of('0') == std::string::npos;
  QString text = (std::signbit(value) && !zero) ? locale.negativeSign() : QString();
  text += grouped(number.whole, locale);
  if (!number.fraction.empty()) text += locale.decimalPoint() + QString::fromStdString(number.fraction);
  return text;
}

QString tokens(qint64 count, const QLocale& locale) {
  const double magnitude = std::fabs(double(count));
  if (magnitude >= 1e9) return decimal(double(count) / 1e9, 2, 0, locale) + u'B';
  if (magnitude >= 1e6) return decimal(double(count) / 1e6, count < 100'000'000 ? 1 : 0, 0, locale) + u'M';
  if (magnitude >= 1e3) return decimal(double(count) / 1e3, count < 100'000 ? 1 : 0, 0, locale) + u'k';
  return decimal(double(count), 0, 0, locale);
}

QString cost(double dollars, const QLocale& locale) {
  const int digits = dollars > 0 && dollars < 0.01 ? 4 : dollars >= 100 ? 0 : 2;
  return u'$' + decimal(dollars, digits, digits, locale);
}

std::optional<qint64> roundedInteger(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::round(value);  // halves away from zero
  if (rounded >= 9.2e18 || rounded <= -9.2e18) return std::nullopt;
  return qint64(rounded);
}

}  // namespace UsageFormat

namespace UsageFormat {
namespace {

QString trimmedTabsAndSpaces(const QByteArray& header) {
  qsizetype begin = 0;
  qsizetype end = header.size();
  while (begin < end && (header[begin] == ' ' || header[begin] == '\t')) ++begin;
  while (end > begin && (header[end - 1] == ' ' || header[end - 1] == '\t')) --end;
  return QString::fromLatin1(header.mid(begin, end - begin));
}

}  // namespace

QString integer(qint64 count, const QLocale& locale) { return decimal(double(count), 0, 0, locale); }

std::optional<QDateTime> date(const QString& text) {
  static const QRegularExpression internetDateTime(QStringLiteral(
      R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
  if (!internetDateTime.match(text).hasMatch()) return std::nullopt;
  // With the fraction first, then without it.
  QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
  if (!parsed.isValid()) return std::nullopt;
  return parsed.toUTC();
}

QString clock(const QDateTime& date) { return DurationFormat::shortDate(date, QStringLiteral("HHmm")); }

QString liveClock(const QDateTime& date, const QDateTime& now) {
  const bool today = date.toLocalTime().date() == now.toLocalTime().date();
  return DurationFormat::shortDate(date, today ? QStringLiteral("HHmmss") : QStringLiteral("ddMMHHmmss"));
}

QString minutesLabel(int minutes) {
  if (minutes > 59)
    return localizedFormat(QStringLiteral("Hours Minutes Short"),
                           {QString::number(minutes / 60), QString::number(minutes % 60)});
  return localizedFormat(QStringLiteral("Minutes Short"), {QString::number(std::max(minutes, 1))});
}

QString resetsIn(const std::optional<QDateTime>& date, const QDateTime& now) {
  if (!date || *date <= now) return {};
  const double seconds = double(now.msecsTo(*date)) / 1000.0;
  if (seconds >= 86'400) return QString::number(qint64(seconds / 86'400)) + u'd';
  if (seconds >= 3'600) return QString::number(qint64(seconds / 3'600)) + u'h';
  return QString::number(std::max<qint64>(qint64(seconds / 60), 1)) + u'm';
}

QString resetsLabel(const std::optional<QDateTime>& date, const QDateTime& now) {
  const QString left = resetsIn(date, now);
  if (left.isEmpty()) return {};
  return localizedFormat(QStringLiteral("Resets In"), {left});
}

std::optional<double> retryAfter(const QByteArray& header, const QDateTime& now) {
  const QString value = trimmedTabsAndSpaces(header);
  if (value.isEmpty()) return std::nullopt;
  static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
  if (number.match(value).hasMatch()) {
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    if (ok || std::isinf(seconds)) return seconds;  // "1e999" reads as infinity: still a number of seconds
    return std::nullopt;
  }
  QDateTime when = QLocale::c().toDateTime(value, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
  if (!when.isValid()) return std::nullopt;
  when.setTimeSpec(Qt::UTC);
  return std::max(0.0, double(now.msecsTo(when)) / 1000.0);
}

}  // namespace UsageFormat
