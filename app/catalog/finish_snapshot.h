// The newest assistant text of a transcript tail with its moment, and the moment the current turn
// began, so that a caller can tell whether the answer belongs to the turn now running.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

struct FinishSnapshot {
  std::optional<QString> text;
  std::optional<QDateTime> at;  // absent exactly when text is
  std::optional<QDateTime> turnStart;

  // The answer is strictly later than the newest real prompt.
  bool isFromThisTurn() const;

  bool operator==(const FinishSnapshot&) const = default;
};
