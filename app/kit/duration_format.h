// Short interface texts for lengths of time ("how long") and points in time ("when"). Durations
// come from localised format keys; dates use ICU's formatters with the interface locale: the
// user's region with the interface language, built anew on every call so that a language switch
// shows at once.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace DurationFormat {

// "Duration Seconds" ... "Duration Days Hours"; zero, negative and non-finite input give
// "Duration Minutes" with 0.
QString compact(double seconds);
// Date and time, each in the interface locale's short style.
QString stamp(const QDateTime& date);
// The time of day alone, short style.
QString clock(const QDateTime& date);
// A date from a skeleton ("EEEdMMM", "dMMMy") turned into the interface locale's own pattern.
QString shortDate(const QDateTime& date, const QString& skeleton);
// The same for many dates with one formatter (a month of day labels).
QStringList shortDates(const QList<QDateTime>& dates, const QString& skeleton);

// The ICU locale id of the interface locale ("pt_US" for Portuguese on a United States system).
QString interfaceLocaleId();

}  // namespace DurationFormat
