// What a keystroke in a vault's context-window field does to CLAUDE_CODE_MAX_CONTEXT_TOKENS.
// Only ASCII digits are kept (the agent reads the variable as a decimal number); no digit, or a
// value of zero, removes the variable; a value above `kMaximum` is refused and the stored value
// stays; any other value is stored as kept, leading zeros included. Pure; any thread.
#pragma once

#include <QString>

namespace ContextWindowRule {

inline constexpr qint64 kMaximum = 10'000'000;

struct Decision {
  enum class Kind { remove, store, tooLarge };
  Kind kind = Kind::remove;
  QString digits;  // store: the value to write
  bool operator==(const Decision&) const = default;
};

// The ASCII digits of `typed`, in order.
QString digitsOf(const QString& typed);
Decision decide(const QString& typed);

}  // namespace ContextWindowRule
