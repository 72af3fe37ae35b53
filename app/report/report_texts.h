// The value texts of the report's tables and pages, on screen and in the PDF: the dash for no
// value, a middle dot for a measured duration under a second, money in whole dollars from ten up,
// shares as whole percents and counts in plain digits. Numbers are written with a point in every
// locale, as C's printf writes them in the C locale (ties of the binary value to even).
#pragma once

#include <QString>
#include <optional>

namespace ReportTexts {

// "—" (U+2014).
QString dash();
// "—" with no amount; "$%.0f" from 10 up; "$%.2f" below, zero and negative amounts included.
QString money(const std::optional<double>& dollars);
// The compact duration from one second up; "·" (U+00B7) below, and for a non-finite value.
QString duration(double seconds);
// p × 100 rounded half away from zero, then "%.0f%%".
QString percent(double share);
QString count(qint64 value);
// `value` with `decimals` digits after a point, whatever the process's numeric locale.
QString fixed(double value, int decimals);

}  // namespace ReportTexts
