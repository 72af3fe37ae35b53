#include "gateways/templates/context_window_rule.h"

namespace ContextWindowRule {

QString digitsOf(const QString& typed) {
  QString digits;
  for (const QChar c : typed)
    if (c >= u'0' && c <= u'9') digits.append(c);
  return digits;
}

Decision decide(const QString& typed) {
  const QString digits = digitsOf(typed);
  if (digits.isEmpty()) return {Decision::Kind::remove, {}};
  // Leading zeros carry no value; more significant digits than the maximum has are too large
  // however they would read.
  qsizetype first = 0;
  while (first < digits.size() && digits[first] == u'0') ++first;
  if (first == digits.size()) return {Decision::Kind::remove, {}};
  if (digits.size() - first > 8) return {Decision::Kind::tooLarge, {}};
  const qint64 value = digits.mid(first).toLongLong();
  if (value > kMaximum) return {Decision::Kind::tooLarge, {}};
  return {Decision::Kind::store, digits};
}

}  // namespace ContextWindowRule
