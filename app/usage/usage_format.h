// Numbers and times as every usage view writes them: decimals in the current locale's style,
// token counts with a k, M or B suffix, dollar amounts with a fixed number of decimals, clock
// times, minute labels and reset countdowns; and the parsers of the usage services' timestamps
// and Retry-After headers. Rounding is half to even on the shortest digits that read back as the
// same double.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace UsageFormat {

// `value` with at least `minimum` and at most `digits` fraction digits, grouped and with the
// decimal separator of `locale` (the current one by default).
QString decimal(double value, int digits, int minimum, const QLocale& locale = QLocale());
QString tokens(qint64 count, const QLocale& locale = QLocale());
// "$" and the amount: 4 decimals above 0 and below 0.01, none from 100 on, else 2.
QString cost(double dollars, const QLocale& locale = QLocale());
// The one checked rounding of a double to a whole number: halves away from zero; none when not
// finite or out of range.
std::optional<qint64> roundedInteger(double value);

QString integer(qint64 count, const QLocale& locale = QLocale());

// An ISO-8601 internet date-time ("2026-03-01T10:00:00.250Z", "...T10:00:00+02:00"), with or
// without a fraction of a second; none for anything else, a bare date included.
std::optional<QDateTime> date(const QString& text);

// The time of day, hours and minutes, in the interface language.
QString clock(const QDateTime& date);
// With seconds, and with day and month when `date` is not on the day of `now` (local time).
QString liveClock(const QDateTime& date, const QDateTime& now);
// "Minutes Short" (at least 1) up to 59 minutes, "Hours Minutes Short" from 60 on.
QString minutesLabel(int minutes);
// The time left as whole days, hours or minutes ("2d", "3h", "1m"); empty when `date` is absent
// or not in the future.
QString resetsIn(const std::optional<QDateTime>& date, const QDateTime& now);
// The localised "Resets In" around resetsIn; empty when that is empty.
QString resetsLabel(const std::optional<QDateTime>& date, const QDateTime& now);

// The seconds a Retry-After header value asks for: a plain number (sign, digits, fraction,
// exponent) as it stands, or the seconds from `now` to an HTTP date in GMT (0 once it passed);
// none for a missing, empty or unreadable value ("inf", "nan" and "12 s" included).
std::optional<double> retryAfter(const QByteArray& header, const QDateTime& now);

}  // namespace UsageFormat
