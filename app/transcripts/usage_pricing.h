// The agent vendor's models this app knows: list prices, context windows and short display names,
// keyed by model id without its date stamp. Pure look-ups in fixed tables; safe from any thread.
#pragma once

#include <QString>
#include <optional>

class UsagePricing {
 public:
  // US dollars per million tokens.
  struct Rate {
    double input = 0;
    double output = 0;
    bool operator==(const Rate&) const = default;
  };

  // The token counts of one assistant turn.
  struct TurnTokens {
    qint64 input = 0;
    qint64 output = 0;
    qint64 cacheRead = 0;
    qint64 cacheWrite5m = 0;
    qint64 cacheWrite1h = 0;
  };

  // The id without a trailing "-" and eight-digit date stamp ("claude-opus-4-5-20251101" ->
  // "claude-opus-4-5"); any other id unchanged.
  static QString canonical(const QString& model);

  static std::optional<Rate> rate(const QString& model);
  // Context window in tokens; none for a model without a known window.
  static std::optional<qint64> contextWindow(const QString& model);
  // The display name ("Opus 4.5"), or the canonical id for a model not in the table.
  static QString shortName(const QString& model);
  // Exact match of the display name (no trimming, no case folding).
  static std::optional<Rate> rateForShortName(const QString& shortName);
  static std::optional<QString> canonicalId(const QString& shortName);

  // Price of a turn in US dollars: cache reads at 0.1x, five-minute writes at 1.25x and one-hour
  // writes at 2x the input price.
  static double turnCost(const Rate& rate, const TurnTokens& tokens);
  // The same turn had every prompt token been charged at the plain input price.
  static double turnCostWithoutCache(const Rate& rate, const TurnTokens& tokens);
  // Both are none (never zero) for a model without a price.
  static std::optional<double> turnCost(const QString& model, const TurnTokens& tokens);
  static std::optional<double> turnCostWithoutCache(const QString& model, const TurnTokens& tokens);
};
