#include "tendrel/preflight_audit_snapshot.h"

QString PreflightFinding::rawValue(Kind kind) {
  switch (kind) {
    case Kind::bothInstructionFiles: return QStringLiteral("bothInstructionFiles");
    case Kind::instructionFileLarge: return QStringLiteral("instructionFileLarge");
    case Kind::instructionFileOverRecommended: return QStringLiteral("instructionFileOverRecommended");
    case Kind::manyMcpServers: return QStringLiteral("manyMcpServers");
    case Kind::heavyPlugin: return QStringLiteral("heavyPlugin");
    case Kind::skillSuspect: return QStringLiteral("skillSuspect");
    case Kind::contextExcess: return QStringLiteral("contextExcess");
    case Kind::cliUnavailable: return QStringLiteral("cliUnavailable");
  }
  return {};
}
