// Recognises both Command keys pressed together: one goes down, the other follows within the
// window, and the gesture fires when the first of the two is let go. Any spoiling modifier or any
// other key pressed during the attempt spoils it until both keys are up.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

class DoubleCommandDetector {
 public:
  DoubleCommandDetector(double janela, std::function<double()> agora);

  // One change of the modifier flags; true exactly when the gesture completes with it.
  // `at` is the change's own time in seconds; without it the detector reads `agora`.
  bool flagsChanged(std::uint64_t flags, std::optional<double> at = std::nullopt);
  // A non-modifier key went down: the attempt becomes a chord.
  void keyDown();

  double janela;
  std::optional<double> primeiroAperto;
  bool armado = false;
  bool envenenado = false;
  std::function<double()> agora;
};
