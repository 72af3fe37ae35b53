// The three moments that drive the wake glow's animation, on the glow's clock: when the current
// fade-in began, when the fade-out began (none while the glow is up) and when the confirmation
// spin began (none otherwise). A write of the value already held tells no one.
#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>

class WakeGlowModel : public QObject {
  Q_OBJECT
 public:
  using Instant = std::chrono::nanoseconds;
  // Long before any clock reading: a glow that never showed has no fade-in under way.
  static constexpr Instant kDistantPast = Instant(std::numeric_limits<std::int64_t>::min() / 2);

  explicit WakeGlowModel(QObject* parent = nullptr) : QObject(parent) {}

  Instant startTime() const { return startTime_; }
  std::optional<Instant> stopTime() const { return stopTime_; }
  std::optional<Instant> confirmTime() const { return confirmTime_; }
  void setStartTime(Instant value);
  void setStopTime(std::optional<Instant> value);
  void setConfirmTime(std::optional<Instant> value);

 Q_SIGNALS:
  void changed();

 private:
  Instant startTime_ = kDistantPast;
  std::optional<Instant> stopTime_;
  std::optional<Instant> confirmTime_;
};
