#include "shell/actions/first_run.h"

#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

#include "kit/settings_values.h"

namespace FirstRun {

void completeOnboarding(const std::function<void()>& recordInstall) {
  QSettings settings;
  settings.setValue(kOnboardingCompleted, true);
  if (SettingsValues::readBool(settings, kTermsAccepted, false) && recordInstall) recordInstall();
}

}  // namespace FirstRun

namespace MobileMonitorAddress {

QString embedded(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty()) return address;
  QUrlQuery query(url);
  if (query.hasQueryItem(QStringLiteral("embed"))) return address;
  QUrl rebuilt = url;
  QString items = url.query(QUrl::FullyEncoded);
  items += (items.isEmpty() ? QString() : QStringLiteral("&")) + QStringLiteral("embed=1");
  rebuilt.setQuery(items, QUrl::StrictMode);
  if (!rebuilt.isValid()) return address;
  return rebuilt.toString(QUrl::FullyEncoded);
}

}  // namespace MobileMonitorAddress
