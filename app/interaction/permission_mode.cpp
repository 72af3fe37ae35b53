#include "interaction/permission_mode.h"

namespace PermissionModes {

QString rawValue(PermissionMode mode) {
  switch (mode) {
    case PermissionMode::plan: return QStringLiteral("plan");
    case PermissionMode::auto_: return QStringLiteral("auto");
    case PermissionMode::manual: return QStringLiteral("manual");
    case PermissionMode::acceptEdits: return QStringLiteral("accept edits");
  }
  return {};
}

int cyclePresses(PermissionMode mode) {
  // The agent enters plan on "/plan"; each press moves one step along plan, auto, manual, accept edits.
  switch (mode) {
    case PermissionMode::plan: return 0;
    case PermissionMode::auto_: return 1;
    case PermissionMode::manual: return 2;
    case PermissionMode::acceptEdits: return 3;
  }
  return 0;
}

}  // namespace PermissionModes
