#include "kit/duration_format.h"

#include <QLocale>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include "kit/localization_manager.h"

namespace DurationFormat {
namespace {

QString text(const char* key, std::initializer_list<std::int64_t> arguments) {
  QStringList filled;
  for (std::int64_t n : arguments) filled << QString::number(n);
  return localizedFormat(QString::fromLatin1(key), filled);
}

icu::Locale interfaceLocale() {
  const QByteArray id = interfaceLocaleId().toLatin1();
  return icu::Locale(id.constData());
}

QString fromUnicode(const icu::UnicodeString& s) {
  return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

icu::UnicodeString toUnicode(const QString& s) {
  return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), static_cast<int32_t>(s.size()));
}

UDate udate(const QDateTime& date) { return static_cast<UDate>(date.toMSecsSinceEpoch()); }

QString formatWith(icu::DateFormat* formatter, const QDateTime& date) {
  if (!formatter) return {};
  icu::UnicodeString out;
  formatter->format(udate(date), out);
  return fromUnicode(out);
}

}  // namespace

QString compact(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return text("Duration Minutes", {0});
  // Durations of 2^63 seconds or more are held at the largest value instead of overflowing.
  const std::int64_t s = seconds >= 9.2e18 ? INT64_MAX : static_cast<std::int64_t>(std::llround(seconds));
  if (s <= 59) return text("Duration Seconds", {s});
  if (s <= 3599) return text("Duration Minutes", {s / 60});
  if (s <= 86399) {
    const std::int64_t h = s / 3600;
    const std::int64_t m = (s / 60) % 60;
    return m == 0 ? text("Duration Hours", {h}) : text("Duration Hours Minutes", {h, m});
  }
  const std::int64_t d = s / 86400;
  const std::int64_t h = (s / 3600) % 24;
  return h == 0 ? text("Duration Days", {d}) : text("Duration Days Hours", {d, h});
}

QString interfaceLocaleId() {
  const QString language = UILanguages::code(LocalizationManager::shared().currentLanguage());
  const QLocale user = QLocale::system();
  const QString region = user.territory() == QLocale::AnyTerritory
                             ? QString()
                             : QLocale::territoryToCode(user.territory());
  return region.isEmpty() ? language : language + u'_' + region;
}

QString stamp(const QDateTime& date) {
  std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateTimeInstance(
      icu::DateFormat::kShort, icu::DateFormat::kShort, interfaceLocale()));
  return formatWith(formatter.get(), date);
}

QString clock(const QDateTime& date) {
  // Built anew on every use, like every formatter here: nothing to invalidate on a switch.
  std::unique_ptr<icu::DateFormat> clockFormatter(
      icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, interfaceLocale()));
  return formatWith(clockFormatter.get(), date);
}

QString shortDate(const QDateTime& date, const QString& skeleton) { return shortDates({date}, skeleton).value(0); }

QStringList shortDates(const QList<QDateTime>& dates, const QString& skeleton) {
  const icu::Locale locale = interfaceLocale();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status) || !generator) return QStringList(dates.size(), QString());
  const icu::UnicodeString pattern = generator->getBestPattern(toUnicode(skeleton), status);
  if (U_FAILURE(status)) return QStringList(dates.size(), QString());
  icu::SimpleDateFormat formatter(pattern, locale, status);
  if (U_FAILURE(status)) return QStringList(dates.size(), QString());
  QStringList texts;
  for (const QDateTime& date : dates) {
    icu::UnicodeString out;
    formatter.format(udate(date), out);
    texts.append(fromUnicode(out));
  }
  return texts;
}

}  // namespace DurationFormat
