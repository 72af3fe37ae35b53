// Typed reads of the notes' JSON files, where a value of the wrong type makes the whole file
// unreadable: none unless the value is exactly what is asked for.
#pragma once

#include <QJsonValue>
#include <QStringList>
#include <optional>

namespace StrictJson {

// An array of strings only.
std::optional<QStringList> strings(const QJsonValue& value);
// A number without a fraction, within the range a double holds exactly.
std::optional<qint64> wholeNumber(const QJsonValue& value);

}  // namespace StrictJson
