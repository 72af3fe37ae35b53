// Recognises one Command key tapped twice: two presses of at most `duracaoMaxima` each whose
// releases are at most `janela` apart, with no spoiling modifier and no other key between them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

class CommandTapDetector {
 public:
  CommandTapDetector(double janela, double duracaoMaxima, std::function<double()> agora);

  // One change of the modifier flags; true exactly when the second tap completes.
  // `at` is the change's own time in seconds; without it the detector reads `agora`.
  bool flagsChanged(std::uint64_t flags, std::optional<double> at = std::nullopt);
  // A non-modifier key went down: a held Command becomes a chord and a waiting tap is forgotten.
  void keyDown();

  double janela;
  double duracaoMaxima;
  std::optional<double> descidaEm;
  bool envenenado = false;
  std::optional<double> ultimoToque;
  std::function<double()> agora;
};
