// Proleptic Gregorian calendar arithmetic shared by the fixed-format timestamp readers.
#pragma once

#include <QtGlobal>

namespace CivilDate {

// Days since 1970-01-01 of year `y`, month `m` (1-12), day `d`; a day past the month's end rolls
// into the next month (the era-of-400-years computation).
inline qint64 daysFromCivil(qint64 y, unsigned m, unsigned d) {
  y -= m <= 2;
  const qint64 era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + qint64(doe) - 719468;
}

}  // namespace CivilDate
