// Checks a denylist pattern before it is added or while it is shown: the error of an expression
// that does not compile as the policy compiles it, so that a broken pattern never silently joins
// a list that decides what may never be allowed without asking.
#pragma once

#include <QString>
#include <optional>

namespace PatternCheck {

// Qt's error text when the pattern does not compile, else nothing.
std::optional<QString> error(const QString& pattern);

}  // namespace PatternCheck
