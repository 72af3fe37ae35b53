// The answer given to one open hook request. Every place that sends it writes its raw value.
#pragma once

#include <QString>
#include <optional>

enum class Decision { allow, allowAlways, deny, answer, pass };

namespace Decisions {

inline constexpr Decision allCases[] = {Decision::allow, Decision::allowAlways, Decision::deny,
                                        Decision::answer, Decision::pass};

// "allow", "allow_always", "deny", "answer", "pass".
QString rawValue(Decision decision);
// Exact, case-sensitive match of the whole text against the five raw values.
std::optional<Decision> fromRawValue(const QString& text);
// allow and allowAlways: the answers that the risky-command veto must be asked about first.
bool resolvesAsAllow(Decision decision);

}  // namespace Decisions
