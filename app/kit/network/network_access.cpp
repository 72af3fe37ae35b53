#include "kit/network/network_access.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QPointer>

namespace NetworkAccess {

QNetworkAccessManager& manager() {
  static QPointer<QNetworkAccessManager> shared;
  if (!shared) shared = new QNetworkAccessManager(QCoreApplication::instance());
  return *shared;
}

bool allowsSecrets(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  if (scheme != QLatin1String("http")) return false;
  const QString host = url.host();
  return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

}  // namespace NetworkAccess
