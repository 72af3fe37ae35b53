// One usage provider's reading at one moment (the agent vendor's plan quota, or Cursor's request
// allowance), the rows of its card, and the pace at which the five-hour session window is used.
// Plain values compared field by field; a NaN anywhere makes two values unequal.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "usage/quota_sample.h"

struct UsageMetric {
  QString label;
  std::optional<double> percent;  // the bar's fill; none for a row without a bar
  QString value;
  QString sub;

  bool operator==(const UsageMetric&) const = default;
};

struct UsageBurn {
  int minutes = 0;  // to 100 % at the current pace, below 1,440
  double percentPerMinute = 0;
  std::optional<double> tokensPerMinute;

  bool operator==(const UsageBurn&) const = default;
};

struct ProviderUsage {
  enum class Kind { error, loading, ok, unauthenticated, keychainDenied, rateLimited };
  struct Status {
    Kind kind = Kind::loading;
    QString text;  // for error only: "rede", "url", "vazio" or "HTTP <code>"

    static Status error(QString why) { return {Kind::error, std::move(why)}; }
    static Status of(Kind kind) { return {kind, {}}; }
    bool operator==(const Status&) const = default;
  };

  QString name;
  QList<UsageMetric> metrics;
  Status status;
  std::optional<double> retryAfter;
  std::optional<double> sessionPercent;
  std::optional<QDateTime> sessionResetsAt;
  std::optional<double> weeklyPercent;
  std::optional<QDateTime> weeklyResetsAt;
  std::optional<QuotaDiagnostics> diagnostics;

  static inline const QString kClaudeName = QStringLiteral("Claude Code");
  static inline const QString kCursorName = QStringLiteral("Cursor");

  // A reading with only its name and status: the store's placeholders and the providers' failures.
  static ProviderUsage placeholder(const QString& name, Status status, std::optional<double> retryAfter = std::nullopt) {
    ProviderUsage usage;
    usage.name = name;
    usage.status = std::move(status);
    usage.retryAfter = retryAfter;
    return usage;
  }

  // Status ok with at least one row.
  bool isGood() const { return status.kind == Kind::ok && !metrics.isEmpty(); }
  bool operator==(const ProviderUsage&) const = default;
};
