// The one date form of the app's JSON files: UTC to the second, "2025-03-04T05:06:07Z". Written
// with the fraction dropped; read only in exactly that form (a fraction, an offset or a missing
// zone is no date), so that a file holding anything else counts as unreadable.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace IsoDate {

QString format(const QDateTime& date);
std::optional<QDateTime> parse(const QString& text);
// The same instant in UTC without its milliseconds.
QDateTime wholeSeconds(const QDateTime& date);

}  // namespace IsoDate
