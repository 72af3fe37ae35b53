// The wake glow's panel and its fades: `show` fades the glow in (or keeps it up) and hides it
// after the given seconds, `hide` fades it out and takes the panel off screen 0.62 s later,
// `confirmSend` spins it for 1.3 s and then hides it. One full-screen, click-through panel on the
// overlay screen, made on first use and kept. Main thread only.
#pragma once

#include <QObject>
#include <QRect>
#include <functional>
#include <memory>

#include "voice/view/wake_glow_model.h"
#include "kit/clocks/expiry_timer.h"
#include "kit/clocks/monotonic_clock.h"

class WakeGlowView;

class WakeGlowController : public QObject {
  Q_OBJECT
 public:
  using TimerFactory = std::function<std::unique_ptr<ExpiryTimer>()>;
  static constexpr double kIntroDuration = 0.55;
  static constexpr double kOutroFadeDuration = 0.6;
  static constexpr double kOutroDuration = 0.62;
  static constexpr double kConfirmDuration = 1.3;

  // Null arguments are the real clock and timers.
  explicit WakeGlowController(std::unique_ptr<MonotonicClock> clock = nullptr, TimerFactory timers = nullptr,
                              QObject* parent = nullptr);
  ~WakeGlowController() override;

  void show(double autoHideAfterSeconds);
  void hide();
  void confirmSend();

  const WakeGlowModel& model() const { return model_; }
  bool isVisible() const { return visible_; }
  WakeGlowView* panel() const { return panel_.get(); }
  const MonotonicClock& clock() const { return *clock_; }

 private:
  void bringUp(bool confirming, double autoHideAfterSeconds);
  void makePanel();
  static QRect overlayFrame();

  std::unique_ptr<MonotonicClock> clock_;
  WakeGlowModel model_;
  std::unique_ptr<WakeGlowView> panel_;
  bool visible_ = false;
  std::unique_ptr<ExpiryTimer> autoHide_;
  std::unique_ptr<ExpiryTimer> orderOutWork_;
};
