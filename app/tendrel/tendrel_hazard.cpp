#include "tendrel/tendrel_hazard.h"

QString TendrelHazard::rawValue(Kind kind) {
  switch (kind) {
    case Kind::cachingDisabled: return QStringLiteral("cachingDisabled");
    case Kind::customGateway: return QStringLiteral("customGateway");
    case Kind::openRouterGateway: return QStringLiteral("openRouterGateway");
    case Kind::toolSearchOff: return QStringLiteral("toolSearchOff");
    case Kind::expensiveModel: return QStringLiteral("expensiveModel");
    case Kind::planModeSwitching: return QStringLiteral("planModeSwitching");
  }
  return {};
}
