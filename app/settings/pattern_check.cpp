#include "settings/pattern_check.h"

#include "decisions/policy.h"

namespace PatternCheck {

std::optional<QString> error(const QString& pattern) {
  const QRegularExpression expression = Policy::compile(pattern);
  if (expression.isValid()) return std::nullopt;
  return expression.errorString();
}

}  // namespace PatternCheck
