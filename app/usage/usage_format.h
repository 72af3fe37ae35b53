// Numbers as the usage views and the cards write them: decimals in the current locale's style,
// token counts with a k, M or B suffix, and dollar amounts with a fixed number of decimals.
// Rounding is half to even on the shortest digits that read back as the same double.
#pragma once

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

}  // namespace UsageFormat
