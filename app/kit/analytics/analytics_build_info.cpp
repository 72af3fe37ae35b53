#include "kit/analytics/analytics_build_info.h"

// The build defines these for this file only (see app/CMakeLists.txt).
#ifndef AMBREL_ANALYTICS_KEY
#define AMBREL_ANALYTICS_KEY ""
#endif
#ifndef AMBREL_ANALYTICS_HOST
#define AMBREL_ANALYTICS_HOST ""
#endif
#ifndef AMBREL_BUILD_NUMBER
#define AMBREL_BUILD_NUMBER ""
#endif

AnalyticsBuildInfo AnalyticsBuildInfo::compiled() {
  AnalyticsBuildInfo info;
  info.projectKey = QStringLiteral(AMBREL_ANALYTICS_KEY);
  info.host = QStringLiteral(AMBREL_ANALYTICS_HOST);
  info.version = QStringLiteral(AMBREL_VERSION);
  info.build = QStringLiteral(AMBREL_BUILD_NUMBER);
  return info;
}
