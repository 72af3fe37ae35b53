// A turn's price in USD, or none for a model without a price: an optional double in 8 bytes, NaN
// standing for none (a price is never NaN). Reads like std::optional<double>. A plain value.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

class UsageCost {
 public:
  UsageCost() = default;
  UsageCost(std::nullopt_t) {}                                                  // NOLINT(google-explicit-constructor)
  UsageCost(double usd) : usd_(usd) {}                                          // NOLINT(google-explicit-constructor)
  UsageCost(std::optional<double> usd) : usd_(usd.value_or(kNone)) {}           // NOLINT(google-explicit-constructor)

  void reset() { usd_ = kNone; }
  explicit operator bool() const { return has_value(); }
  bool has_value() const { return !std::isnan(usd_); }
  double operator*() const { return usd_; }
  double value_or(double otherwise) const { return has_value() ? usd_ : otherwise; }
  operator std::optional<double>() const { return has_value() ? std::optional(usd_) : std::nullopt; }  // NOLINT

  friend bool operator==(UsageCost a, UsageCost b) {
    return a.has_value() == b.has_value() && (!a.has_value() || a.usd_ == b.usd_);
  }

 private:
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  double usd_ = kNone;
};
