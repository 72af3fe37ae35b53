#include "kit/settings_values.h"

#include <QUrl>

namespace SettingsValues {

bool readBool(const QSettings& settings, const QString& key, bool defaultValue) {
  const QVariant value = settings.value(key);
  if (!value.isValid()) return defaultValue;
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  const QString text = value.toString().trimmed().toLower();
  if (text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes"))
    return true;
  if (text == QLatin1String("false") || text == QLatin1String("0") || text == QLatin1String("no"))
    return false;
  return defaultValue;
}

std::optional<std::int64_t> readOptionalInt(const QSettings& settings, const QString& key) {
  const QVariant value = settings.value(key);
  if (!value.isValid()) return std::nullopt;
  bool ok = false;
  const qlonglong number = value.toString().trimmed().toLongLong(&ok);
  if (ok) return number;
  return std::nullopt;
}

std::int64_t readInt(const QSettings& settings, const QString& key, std::int64_t defaultValue) {
  return readOptionalInt(settings, key).value_or(defaultValue);
}

double readDouble(const QSettings& settings, const QString& key, double defaultValue) {
  const QVariant value = settings.value(key);
  if (!value.isValid()) return defaultValue;
  bool ok = false;
  const double number = value.toString().trimmed().toDouble(&ok);
  return ok ? number : defaultValue;
}

QString readString(const QSettings& settings, const QString& key, const QString& defaultValue) {
  const QVariant value = settings.value(key);
  if (!value.isValid()) return defaultValue;
  return value.toString();
}

QString encodeKeyPart(const QString& part) {
  return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

QString decodeKeyPart(const QString& encoded) {
  return QUrl::fromPercentEncoding(encoded.toLatin1());
}

}  // namespace SettingsValues
