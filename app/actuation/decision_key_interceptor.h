// The application's one system-wide keyboard listener. It offers Return, keypad Enter and Escape
// to the runtime as decision keys and digits as presses and releases (a held digit decides, a
// short tap is re-typed into the focused application), and recognises the cockpit shortcut. The
// platform layer delivers every event to `handle` on the main thread and applies its verdict.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <optional>

#include "actuation/cockpit_shortcut.h"
#include "actuation/command_tap_detector.h"
#include "actuation/decision_key.h"
#include "actuation/digit_press_outcome.h"
#include "actuation/double_command_detector.h"
#include "kit/clocks/event_timeline.h"
#include "platform/input/key_event.h"
#include "platform/input/key_grab_set.h"

class KeyInputLayer;

class DecisionKeyInterceptor : public QObject {
  Q_OBJECT
 public:
  enum class Verdict { pass, swallow };
  static constexpr int retryIntervalMs = 3000;

  // `clock` gives seconds on a monotonic clock; it times the detectors for a layer whose events
  // carry no time of their own.
  DecisionKeyInterceptor(KeyInputLayer* layer, std::function<double()> clock, QObject* parent = nullptr);

  std::function<bool(DecisionKey)> onKey = [](DecisionKey) { return false; };
  std::function<DigitPressOutcome(int)> onDigitDown = [](int) { return DigitPressOutcome::ignored; };
  // A consumed digit's release, with how long it was held by the key events' own times (a busy
  // main thread may take the press and the release together); true asks for the digit re-typed.
  std::function<bool(int digit, double heldFor)> onDigitUp = [](int, double) { return false; };
  std::function<void()> onCockpitShortcut = [] {};
  CockpitShortcut cockpitShortcut = CockpitShortcut::doubleCommand;

  // Starts the layer; while it cannot, retries every 3 s and never gives up.
  void start();
  bool isRunning() const { return running_; }
  bool isRetrying() const { return retryTimer_.isActive(); }

  Verdict handle(const KeyEvent& event);

  // The decision keys the surfaces can use now (the runtime's grab table).
  std::function<KeyGrabSet()> wantedKeys = [] { return KeyGrabSet{}; };
  // Recomputes the keys to take (the wanted ones, the digits still held, F4 while it is the
  // shortcut) and hands them to the layer when they changed.
  void refreshGrabs();
  const KeyGrabSet& grabs() const { return grabs_; }

  const QSet<int>& heldDigits() const { return heldDigits_; }
  DoubleCommandDetector& doubleCommand() { return doubleCommand_; }
  CommandTapDetector& commandTap() { return commandTap_; }

  // The decimal number the whole text reads as (optional sign), or nothing.
  static std::optional<int> digitValue(const QString& characters);

 private:
  void flagsChanged(const KeyEvent& event);
  Verdict handleDecisionKey(const KeyEvent& event, DecisionKey key);
  std::optional<Verdict> handleF4(const KeyEvent& event);
  Verdict handleDigit(const KeyEvent& event, int digit);

  KeyInputLayer* layer_;
  bool running_ = false;
  QTimer retryTimer_;
  QSet<int> heldDigits_;
  QHash<int, double> digitPressedAt_;  // a held digit's press, on the events' timeline
  QSet<int> swallowedDecisionKeys_;  // Return, Enter or Escape whose press was swallowed, until released
  EventTimeline timeline_;
  KeyGrabSet grabs_;
  DoubleCommandDetector doubleCommand_;
  CommandTapDetector commandTap_;
};
