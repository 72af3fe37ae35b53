#include "gateways/open_router_vault.h"

#include <QSettings>

#include "gateways/gateway_vault.h"
#include "kit/settings_values.h"

namespace OpenRouterVault {

const QStringList& managedKeys() { return GatewayVault::managedKeys(); }

QString apiBaseURL() {
  const QSettings settings;
  QString url = SettingsValues::readString(settings, QString::fromLatin1(apiBaseURLKey)).trimmed();
  if (url.isEmpty()) url = QString::fromLatin1(defaultApiBaseURL);
  while (url.endsWith(QLatin1Char('/'))) url.chop(1);
  return url;
}

}  // namespace OpenRouterVault
