#include "phone/view/mobile_monitor_web_view_controller.h"

#include <QUrl>

#include "kit/debug_log.h"
#include "kit/url_opener.h"

void MobileMonitorWebViewController::show(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  // Only the phone server's own page: an http address with a host, never a file or a script.
  if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
    DebugLog::event(QStringLiteral("mobile_monitor_refused"));
    return;
  }
  ++opened_;
  DebugLog::event(QStringLiteral("mobile_monitor_opened"), {{QStringLiteral("browser"), QStringLiteral("default")}});
  UrlOpener::open(url);
}
