#include "actuation/decision_key_interceptor.h"

#include <limits>

#include "platform/input/key_input_layer.h"
#include "platform/input/modifier_flags.h"

DecisionKeyInterceptor::DecisionKeyInterceptor(KeyInputLayer* layer, std::function<double()> clock, QObject* parent)
    : QObject(parent), layer_(layer), timeline_(clock), doubleCommand_(0.8, clock), commandTap_(0.4, 0.35, clock) {
  retryTimer_.setInterval(retryIntervalMs);
  connect(&retryTimer_, &QTimer::timeout, this, [this] {
    if (!running_ && layer_ && layer_->isTrusted()) start();
  });
}

void DecisionKeyInterceptor::start() {
  if (running_) return;
  if (layer_ && layer_->start()) {
    running_ = true;
    layer_->onEvent = [this](const KeyEvent& event) {
      const bool swallow = handle(event) == Verdict::swallow;
      refreshGrabs();
      return swallow;
    };
    layer_->onGrabsLost = [this] {
      grabs_ = {};
      refreshGrabs();
    };
    grabs_ = {};
    refreshGrabs();
    retryTimer_.stop();
    return;
  }
  if (!retryTimer_.isActive()) retryTimer_.start();
}

DecisionKeyInterceptor::Verdict DecisionKeyInterceptor::handle(const KeyEvent& event) {
  if (event.type == KeyEvent::Type::flagsChanged) {
    flagsChanged(event);
    return Verdict::pass;  // modifier changes are only observed
  }
  if (event.type == KeyEvent::Type::keyDownNotice) {
    doubleCommand_.keyDown();
    commandTap_.keyDown();
    return Verdict::pass;
  }
  if (event.type == KeyEvent::Type::keyDown) {
    // A key pressed during a Command gesture makes it a chord.
    doubleCommand_.keyDown();
    commandTap_.keyDown();
  }
  if (const std::optional<Verdict> f4 = handleF4(event)) return *f4;
  if (event.retypedByUs) return Verdict::pass;

  const bool down = event.type == KeyEvent::Type::keyDown;
  const std::optional<int> digit = digitValue(event.characters);
  // A held digit's release always ends its hold, whatever modifiers are down by then.
  if (!down && digit && heldDigits_.contains(*digit)) return handleDigit(event, *digit);
  const bool returnKey = event.keyCode == KeyEvent::returnCode || event.keyCode == KeyEvent::keypadEnterCode;
  const bool escape = event.keyCode == KeyEvent::escapeCode;
  const DecisionKey decisionKey = escape ? DecisionKey::escape() : DecisionKey::returnKey();
  // A decision key's repeats and release follow its press, whatever modifiers came since.
  if ((returnKey || escape) && (event.isRepeat || !down)) return handleDecisionKey(event, decisionKey);
  if (event.flags & ModifierFlags::blocking) return Verdict::pass;
  if (returnKey || escape) return handleDecisionKey(event, decisionKey);
  if (!digit || *digit < 1) return Verdict::pass;
  return handleDigit(event, *digit);
}

DecisionKeyInterceptor::Verdict DecisionKeyInterceptor::handleDecisionKey(const KeyEvent& event, DecisionKey key) {
  if (event.type != KeyEvent::Type::keyDown) {
    swallowedDecisionKeys_.remove(event.keyCode);
    return Verdict::pass;
  }
  // A repeat never answers: it goes where the press it repeats went, so a held key answers once.
  if (event.isRepeat) return swallowedDecisionKeys_.contains(event.keyCode) ? Verdict::swallow : Verdict::pass;
  if (!onKey(key)) {
    swallowedDecisionKeys_.remove(event.keyCode);
    return Verdict::pass;
  }
  swallowedDecisionKeys_.insert(event.keyCode);
  return Verdict::swallow;
}

void DecisionKeyInterceptor::flagsChanged(const KeyEvent& event) {
  // Both detectors see every change, whatever the chosen shortcut, timed by the event itself.
  const double at = timeline_.at(event.time);
  const bool both = doubleCommand_.flagsChanged(event.flags, at);
  const bool twice = commandTap_.flagsChanged(event.flags, at);
  if (both && cockpitShortcut == CockpitShortcut::doubleCommand) onCockpitShortcut();
  if (twice && cockpitShortcut == CockpitShortcut::commandTwice) onCockpitShortcut();
}

std::optional<DecisionKeyInterceptor::Verdict> DecisionKeyInterceptor::handleF4(const KeyEvent& event) {
  if (cockpitShortcut != CockpitShortcut::functionF4 || event.keyCode != KeyEvent::f4Code) return std::nullopt;
  if (event.flags & ModifierFlags::blocking) return Verdict::pass;
  if (event.type == KeyEvent::Type::keyDown && !event.isRepeat) onCockpitShortcut();
  return Verdict::swallow;  // plain F4 never reaches the focused application
}

DecisionKeyInterceptor::Verdict DecisionKeyInterceptor::handleDigit(const KeyEvent& event, int digit) {
  if (event.type == KeyEvent::Type::keyUp) {
    if (!heldDigits_.remove(digit)) return Verdict::pass;
    const double heldFor = timeline_.at(event.time) - digitPressedAt_.take(digit);
    if (onDigitUp(digit, heldFor) && layer_) layer_->postSyntheticTap(event.platformCode);
    return Verdict::swallow;
  }
  if (event.isRepeat) return heldDigits_.contains(digit) ? Verdict::swallow : Verdict::pass;
  if (onDigitDown(digit) != DigitPressOutcome::consume) return Verdict::pass;
  heldDigits_.insert(digit);
  digitPressedAt_.insert(digit, timeline_.at(event.time));
  return Verdict::swallow;
}

std::optional<int> DecisionKeyInterceptor::digitValue(const QString& characters) {
  QStringView text(characters);
  bool negative = false;
  if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
    negative = text.front() == u'-';
    text = text.mid(1);
  }
  if (text.isEmpty()) return std::nullopt;
  long long value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(negative ? -value : value);
}

void DecisionKeyInterceptor::refreshGrabs() {
  KeyGrabSet wanted = wantedKeys();
  // A held digit stays taken until its release, so its repeats are swallowed.
  wanted.digits.unite(heldDigits_);
  wanted.f4 = cockpitShortcut == CockpitShortcut::functionF4;
  if (wanted == grabs_) return;
  grabs_ = wanted;
  if (running_ && layer_) layer_->setGrabs(grabs_);
}
