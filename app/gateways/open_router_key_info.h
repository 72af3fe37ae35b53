// What OpenRouter reports about a key (label, credit limit, credit used and left) and the
// one-line verdict the interface shows for it.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct OpenRouterKeyInfo {
  std::optional<QString> label;
  std::optional<double> limit;
  std::optional<double> usage;
  std::optional<double> limitRemaining;

  bool operator==(const OpenRouterKeyInfo&) const = default;

  struct Summary {
    QString text;
    bool warning = false;  // credit below 0.50
    bool operator==(const Summary&) const = default;
  };
  // "OpenRouter Setup Test Ok" (label) when no limit is known; else "... Ok Credit" or, below
  // 0.50 left, "... Low Credit" (label, credit "%.2f", never below 0.00).
  Summary summary() const;

  // {"data": {"label", "limit", "usage", "limit_remaining"}}: "data" required, the rest strict
  // and optional; none when the body does not decode.
  static std::optional<OpenRouterKeyInfo> decode(const QByteArray& bytes);
};
