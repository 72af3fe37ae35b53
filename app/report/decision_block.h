// A stretch in which one session's permission decision waited for the user.
#pragma once

#include <QString>
#include <optional>

struct DecisionBlock {
  QString sessionId;
  std::optional<QString> tool;  // named by the record that opened the decision
  double start = 0;             // seconds since 1970
  double end = 0;               // always after start

  // "<session id>|<start>", the start in its shortest exact form with ".0" after a whole number.
  QString id() const;

  bool operator==(const DecisionBlock&) const = default;
};
