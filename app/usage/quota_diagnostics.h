// Extra details of one reading of the agent vendor's plan quota, every field optional: the
// severities and activity of the session and weekly limits, the two windows' utilisation, and the
// account's extra-usage and credit flags.
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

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

  // Absent fields are never written.
  QJsonObject toJson() const;
  // Strict: a member of the wrong type refuses the whole object; null reads as absent.
  static std::optional<QuotaDiagnostics> fromJson(const QJsonObject& object);
};
