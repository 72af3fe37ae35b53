// The number texts every block of the usage dashboard shares: money as "$" and the locale's
// digits, and the percent texts that print a point whatever the locale. A figure that is not
// finite (outside data can be NaN or infinite) reads "—" and draws no bar. Pure functions, any
// thread.
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace UsageDashboardText {

inline const QString kNoFigure = QStringLiteral("—");

// "$" and the amount: 4 fraction digits above 0 and below 0.01, none from 100 on, else 2;
// rounded half to even on the shortest digits; "—" when not finite.
QString dollars(double amount, const QLocale& locale = QLocale());
// `value` with `digits` fraction digits and a percent sign, a point as the decimal mark and no
// grouping; the exact binary value rounded with ties to even (0.125 at two digits is "0.12");
// "—" when not finite.
QString fixedPercent(double value, int digits);
// Why a model's cost reads nothing: "No price known for <model>" for a model label (a display
// name or, for a model the price table does not know, its id) that has no price; none otherwise.
std::optional<QString> noPriceHint(const QString& modelLabel);
// The filled part of a bar: the share clamped to 0…1, and 0 when it is not finite.
double barFraction(double share);

}  // namespace UsageDashboardText
