// One recorded reading of the agent vendor's plan quota, as the quota history keeps it in
// ~/.ambrel/usage-quota.jsonl (one JSON object a line), with the reading's optional details.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

#include "usage/quota_diagnostics.h"

struct QuotaSample {
  QDateTime at;  // when the recorder took it, whole seconds, UTC
  std::optional<double> session;
  std::optional<double> weekly;
  std::optional<QDateTime> weeklyResetsAt;
  std::optional<QDateTime> sessionResetsAt;
  std::optional<QuotaDiagnostics> diagnostics;

  bool operator==(const QuotaSample&) const = default;

  // One line of the file, without its line feed; none for a value JSON cannot hold (NaN).
  std::optional<QByteArray> encode() const;
  // A line that is not an object, lacks `at`, holds a date other than whole seconds with "Z",
  // or a member of the wrong type, is none.
  static std::optional<QuotaSample> decode(const QByteArray& line);
};
