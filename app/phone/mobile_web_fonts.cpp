#include "phone/mobile_web_fonts.h"

#include <QFile>

namespace MobileWebFonts {

namespace {

constexpr const char* kFaceNames[] = {"bebas-neue", "space-mono-400", "space-mono-700", "material-symbols-outlined"};

}  // namespace

QList<QByteArray> paths() {
  QList<QByteArray> out;
  for (const char* name : kFaceNames) out << QByteArrayLiteral("/fonts/") + name + QByteArrayLiteral(".woff2");
  return out;
}

std::optional<QByteArray> face(const QByteArray& path) {
  for (const char* name : kFaceNames) {
    if (path != QByteArrayLiteral("/fonts/") + name + QByteArrayLiteral(".woff2")) continue;
    QFile file(QStringLiteral(":/phone/fonts/%1.woff2").arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
  }
  return std::nullopt;
}

}  // namespace MobileWebFonts
