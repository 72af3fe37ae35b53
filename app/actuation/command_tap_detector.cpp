#include "actuation/command_tap_detector.h"

#include "platform/input/modifier_flags.h"

CommandTapDetector::CommandTapDetector(double window, double longestTap, std::function<double()> clock)
    : janela(window), duracaoMaxima(longestTap), agora(std::move(clock)) {}

bool CommandTapDetector::flagsChanged(std::uint64_t flags, std::optional<double> at) {
  const double now = at ? *at : agora();
  const bool spoiled = flags & ModifierFlags::spoiling;
  if (flags & ModifierFlags::ctrl) {
    if (!descidaEm) {
      descidaEm = now;
      envenenado = spoiled;
    } else if (spoiled) {
      envenenado = true;
    }
    return false;
  }
  if (!descidaEm) return false;
  const double pressedAt = *descidaEm;
  const bool pressSpoiled = envenenado;
  descidaEm.reset();
  envenenado = false;
  if (spoiled || pressSpoiled || now - pressedAt > duracaoMaxima) {
    ultimoToque.reset();
    return false;
  }
  if (!ultimoToque) {
    ultimoToque = now;
    return false;
  }
  if (now - *ultimoToque <= janela) {
    ultimoToque.reset();
    return true;
  }
  ultimoToque = now;  // too late for a pair: this tap starts a new one
  return false;
}

void CommandTapDetector::keyDown() {
  if (descidaEm) envenenado = true;
  ultimoToque.reset();
}
