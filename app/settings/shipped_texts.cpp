#include "settings/shipped_texts.h"

#include <QFile>

namespace ShippedTexts {

namespace {
const QString kScheme = QStringLiteral("ambrel-text");
}  // namespace

QStringList names() { return {QStringLiteral("terms"), QStringLiteral("privacy")}; }

QString markdown(const QString& name, UILanguage language) {
  if (!names().contains(name)) return {};
  QFile file(QStringLiteral(":/texts/%1/%2.md").arg(UILanguages::code(language), name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QUrl address(const QString& name) { return QUrl(kScheme + QLatin1Char(':') + name); }

std::optional<QString> nameOf(const QUrl& address) {
  if (address.scheme() != kScheme || !names().contains(address.path())) return std::nullopt;
  return address.path();
}

}  // namespace ShippedTexts
