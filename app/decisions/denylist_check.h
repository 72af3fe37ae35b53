// The risky-command check the decision paths ask before an allow: the denylist pattern that
// matches a request's summary, or nothing. The composition root hands in the policy's check.
#pragma once

#include <QString>
#include <functional>
#include <optional>

using DenylistCheck = std::function<std::optional<QString>(const QString& summary)>;
