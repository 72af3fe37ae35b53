// What the build says about analytics: the project key and host (both empty unless the build
// was configured with them), and the version shown with every event.
#pragma once

#include <QString>

struct AnalyticsBuildInfo {
  QString projectKey;  // a value beginning with "REPLACE_ME" marks an unconfigured build
  QString host;        // a bare host name (optionally with a port), no scheme
  QString version;     // the marketing version
  QString build;       // the build number
  QString scheme = QStringLiteral("https");  // always https in a build; tests use a plain host

  // The values compiled into this build (AMBREL_ANALYTICS_KEY, AMBREL_ANALYTICS_HOST,
  // AMBREL_VERSION, AMBREL_BUILD_NUMBER).
  static AnalyticsBuildInfo compiled();
};
