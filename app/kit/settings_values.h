// Typed reads of QSettings values. The INI backend hands every value back as text, so a stored
// bool reads as "true"/"false" and a number as its digits; these parse the text forms and fall
// back to the default when the stored value cannot be read as the wanted type.
#pragma once

#include <QSettings>
#include <QString>
#include <cstdint>
#include <optional>

namespace SettingsValues {

bool readBool(const QSettings& settings, const QString& key, bool defaultValue);
std::int64_t readInt(const QSettings& settings, const QString& key, std::int64_t defaultValue);
double readDouble(const QSettings& settings, const QString& key, double defaultValue);
QString readString(const QSettings& settings, const QString& key, const QString& defaultValue = {});
// Present and readable as an integer (of any size that fits 64 bits).
std::optional<std::int64_t> readOptionalInt(const QSettings& settings, const QString& key);

// A settings key that holds a path: percent-encoded so that its slashes do not open groups.
QString encodeKeyPart(const QString& part);
QString decodeKeyPart(const QString& encoded);

}  // namespace SettingsValues
