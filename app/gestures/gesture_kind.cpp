#include "gestures/gesture_kind.h"

#include "kit/localization_manager.h"

namespace GestureKinds {

QString rawValue(GestureKind kind) {
  switch (kind) {
    case GestureKind::none: return QStringLiteral("none");
    case GestureKind::thumbsUp: return QStringLiteral("\U0001F44D");
    case GestureKind::thumbsDown: return QStringLiteral("\U0001F44E");
    case GestureKind::palm: return QStringLiteral("\u270B");
    case GestureKind::one: return QStringLiteral("1");
    case GestureKind::two: return QStringLiteral("2");
    case GestureKind::three: return QStringLiteral("3");
    case GestureKind::four: return QStringLiteral("4");
    case GestureKind::five: return QStringLiteral("5");
    case GestureKind::fist: return QStringLiteral("\u270A");
    case GestureKind::ok: return QStringLiteral("\U0001F44C");
    case GestureKind::pinch: return QStringLiteral("\U0001F90F");
    case GestureKind::shaka: return QStringLiteral("\U0001F919");
    case GestureKind::horns: return QStringLiteral("\U0001F918");
    case GestureKind::lShape: return QStringLiteral("\U0001FAF1");
    case GestureKind::circleO: return QStringLiteral("\u2B55");
  }
  return QStringLiteral("none");
}

std::optional<GestureKind> fromRawValue(const QString& text) {
  for (GestureKind kind : allCases)
    if (rawValue(kind) == text) return kind;
  return std::nullopt;
}

QString permissionLabel(GestureKind kind) {
  switch (kind) {
    case GestureKind::thumbsUp:
    case GestureKind::one: return localized(QStringLiteral("Perm Yes"));
    case GestureKind::two: return localized(QStringLiteral("Perm Always"));
    case GestureKind::thumbsDown:
    case GestureKind::three: return localized(QStringLiteral("Perm No"));
    case GestureKind::four: return localized(QStringLiteral("Perm Cancel"));
    default: return rawValue(kind);
  }
}

}  // namespace GestureKinds
