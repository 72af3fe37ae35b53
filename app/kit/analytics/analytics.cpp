#include "kit/analytics/analytics.h"

#include <QJsonObject>
#include <QSettings>

#include "kit/settings_values.h"

namespace {
const QString kEnabled = QStringLiteral("analyticsEnabled");
const QString kInstallReported = QStringLiteral("installReported");
const QString kTermsAccepted = QStringLiteral("termsAccepted");
}  // namespace

Analytics& Analytics::shared() {
  static Analytics* instance = new Analytics(AnalyticsBuildInfo::compiled());
  return *instance;
}

Analytics::Analytics(AnalyticsBuildInfo info, QObject* parent)
    : QObject(parent), info_(std::move(info)), client_(this) {
  isEnabled_ = SettingsValues::readBool(QSettings(), kEnabled, false);
}

QString Analytics::appVersion() const {
  const QString version = info_.version.isEmpty() ? QStringLiteral("?") : info_.version;
  const QString build = info_.build.isEmpty() ? QStringLiteral("?") : info_.build;
  return version + QStringLiteral(" (") + build + u')';
}

void Analytics::activate() {
  if (didSetup_) return;
  if (info_.projectKey.isEmpty() || info_.projectKey.startsWith(QLatin1String("REPLACE_ME"))) return;
  if (info_.host.isEmpty()) return;
  AnalyticsClient::Configuration configuration;
  configuration.projectKey = info_.projectKey;
  // The scheme is always added: the entry holds a bare host name.
  configuration.host = QUrl(info_.scheme + QStringLiteral("://") + info_.host);
  configuration.captureApplicationLifecycleEvents = false;
  configuration.personProfilesForIdentifiedOnly = true;
  configuration.captureExceptions = true;
  client_.setup(configuration);
  client_.registerProperties({{QStringLiteral("app"), QStringLiteral("ambrel")},
                              {QStringLiteral("app_version"), appVersion()}});
  didSetup_ = true;
}

void Analytics::setEnabled(bool enabled) {
  if (enabled == isEnabled_) return;
  QSettings settings;
  // The choice is always stored, but no event leaves before the terms are accepted.
  const bool mayReport = didSetup_ && SettingsValues::readBool(settings, kTermsAccepted, false);
  if (!enabled) {
    if (mayReport) client_.capture(QStringLiteral("analytics_opt_out"));
    isEnabled_ = false;
    settings.setValue(kEnabled, false);
    Q_EMIT enabledChanged(false);
    return;
  }
  isEnabled_ = true;
  settings.setValue(kEnabled, true);
  if (mayReport) client_.capture(QStringLiteral("analytics_opt_in"));
  Q_EMIT enabledChanged(true);
}

void Analytics::recordInstall() {
  if (!didSetup_ || !isEnabled_) return;
  QSettings settings;
  if (SettingsValues::readBool(settings, kInstallReported, false)) return;
  settings.setValue(kInstallReported, true);
  settings.sync();
  client_.capture(QStringLiteral("app_installed"));
}

void Analytics::recordLaunch() {
  if (!didSetup_ || !isEnabled_) return;
  if (!SettingsValues::readBool(QSettings(), kTermsAccepted, false)) return;
  client_.capture(QStringLiteral("app_launched"));
}
