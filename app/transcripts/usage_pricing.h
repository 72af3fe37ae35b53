// The agent vendor's models this app knows: list prices, context windows and short display names,
// keyed by model id without its date stamp. Pure look-ups in fixed tables; safe from any thread.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

class UsagePricing {
 public:
  // US dollars per million tokens, and the multiples of the input price that cache tokens cost.
  struct Rate {
    double input = 0;
    double output = 0;
    double cacheRead = 0.1;
    double cacheWrite5m = 1.25;
    double cacheWrite1h = 2;
    // A turn run in fast mode costs this many times its standard price.
    double fast = 1;
    bool operator==(const Rate&) const = default;
  };

  // "message.usage.speed" of a fast-mode turn; any other speed is priced as standard.
  static constexpr QStringView kFastSpeed = u"fast";
  static constexpr QStringView kStandardSpeed = u"standard";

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

  // The multiple a turn of this speed costs: the rate's fast multiple for "fast", else 1.
  static double speedMultiple(const Rate& rate, QStringView speed);

  // Price of a turn in US dollars: cache tokens at the rate's multiples of the input price (0.1x
  // reads, 1.25x five-minute and 2x one-hour writes for most models), the whole times the speed's
  // multiple.
  static double turnCost(const Rate& rate, const TurnTokens& tokens, QStringView speed = kStandardSpeed);
  // The same turn had every prompt token been charged at the plain input price.
  static double turnCostWithoutCache(const Rate& rate, const TurnTokens& tokens,
                                     QStringView speed = kStandardSpeed);
  // Both are none (never zero) for a model without a price.
  static std::optional<double> turnCost(const QString& model, const TurnTokens& tokens,
                                        QStringView speed = kStandardSpeed);
  static std::optional<double> turnCostWithoutCache(const QString& model, const TurnTokens& tokens,
                                                    QStringView speed = kStandardSpeed);
};
