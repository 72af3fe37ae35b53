#include "kit/sprites/sprite_sheet_metadata.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

// A JSON number that is a whole number in int range.
bool readInt(const QJsonObject& object, const char* key, int& into, QString& error) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.isUndefined()) {
    error = QStringLiteral("key \"%1\" not found").arg(QLatin1String(key));
    return false;
  }
  const double n = value.toDouble(std::nan(""));
  if (!value.isDouble() || std::floor(n) != n || std::abs(n) > 2147483647.0) {
    error = QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key));
    return false;
  }
  into = static_cast<int>(n);
  return true;
}

}  // namespace

std::variant<SpriteSheetMetadata, QString> SpriteSheetMetadata::decode(const QByteArray& json) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  if (parseError.error != QJsonParseError::NoError) return parseError.errorString();
  if (!document.isObject()) return QStringLiteral("the document is not an object");
  const QJsonObject object = document.object();
  SpriteSheetMetadata m;
  QString error;
  if (!readInt(object, "frameWidth", m.frameWidth, error) || !readInt(object, "frameHeight", m.frameHeight, error) ||
      !readInt(object, "frames", m.frames, error) || !readInt(object, "columns", m.columns, error) ||
      !readInt(object, "rows", m.rows, error))
    return error;
  const QJsonValue fps = object.value(QLatin1String("fps"));
  if (!fps.isDouble()) return QStringLiteral("\"fps\" is not a number");
  m.fps = fps.toDouble();
  const QJsonValue loop = object.value(QLatin1String("loop"));
  if (!loop.isBool()) return QStringLiteral("\"loop\" is not a boolean");
  m.loop = loop.toBool();
  return m;
}

bool SpriteSheetMetadata::isCoherent() const {
  return frameWidth > 0 && frameHeight > 0 && frames > 0 && columns > 0 && rows > 0 && fps > 0 &&
         static_cast<qint64>(columns) * rows >= frames;
}
