// One recorded reading of the agent vendor's plan quota, as the quota history keeps it in
// ~/.ambrel/usage-quota.jsonl (one JSON object a line), with the reading's optional details.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// Extra details of one vendor reading; every field optional, and absent keys are never written.
struct QuotaDiagnostics {
  std::optional<QString> sessionSeverity;
  std::optional<bool> sessionIsActive;
  std::optional<QString> weeklySeverity;
  std::optional<bool> weeklyIsActive;
  std::optional<double> fiveHourUtilization;
  std::optional<double> sevenDayUtilization;
  std::optional<bool> extraUsageEnabled;
  std::optional<bool> extraUsageUserDisabled;
  std::optional<bool> creditsEverEnabled;
  std::optional<bool> canPurchaseCredits;

  bool isEmpty() const { return *this == QuotaDiagnostics{}; }
  bool operator==(const QuotaDiagnostics&) const = default;

  QJsonObject toJson() const;
  // Strict: a member of the wrong type refuses the whole object; null reads as absent.
  static std::optional<QuotaDiagnostics> fromJson(const QJsonObject& object);
};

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
