#include "actuation/double_command_detector.h"

#include "platform/input/modifier_flags.h"

DoubleCommandDetector::DoubleCommandDetector(double window, std::function<double()> clock)
    : janela(window), agora(std::move(clock)) {}

bool DoubleCommandDetector::flagsChanged(std::uint64_t flags, std::optional<double> at) {
  const double now = at ? *at : agora();
  if (flags & ModifierFlags::spoiling) envenenado = true;
  const bool left = flags & ModifierFlags::leftCtrl;
  const bool right = flags & ModifierFlags::rightCtrl;
  if (!left && !right) {
    const bool fired = armado && !envenenado;
    primeiroAperto.reset();
    armado = false;
    envenenado = false;
    return fired;
  }
  if (left != right) {
    if (armado) {
      // Fires on the first release; the final release then finds the attempt spent.
      armado = false;
      envenenado = true;
      return true;
    }
    if (!primeiroAperto) primeiroAperto = now;
    return false;
  }
  if (armado || envenenado) return false;
  if (!primeiroAperto) {
    envenenado = true;  // both keys in one change: no first press to time from
    return false;
  }
  if (now - *primeiroAperto <= janela)
    armado = true;
  else
    envenenado = true;
  return false;
}

void DoubleCommandDetector::keyDown() {
  if (primeiroAperto || armado) envenenado = true;
  armado = false;
}
