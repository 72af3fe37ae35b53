#include "decisions/decision.h"

namespace Decisions {

QString rawValue(Decision decision) {
  switch (decision) {
    case Decision::allow: return QStringLiteral("allow");
    case Decision::allowAlways: return QStringLiteral("allow_always");
    case Decision::deny: return QStringLiteral("deny");
    case Decision::answer: return QStringLiteral("answer");
    case Decision::pass: return QStringLiteral("pass");
  }
  return {};
}

std::optional<Decision> fromRawValue(const QString& text) {
  for (Decision decision : allCases)
    if (rawValue(decision) == text) return decision;
  return std::nullopt;
}

bool resolvesAsAllow(Decision decision) {
  return decision == Decision::allow || decision == Decision::allowAlways;
}

}  // namespace Decisions
