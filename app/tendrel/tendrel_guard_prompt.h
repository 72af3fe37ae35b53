// A held submit awaiting the user's confirmation, with what it would cost.
#pragma once

#include <optional>

#include "tendrel/tendrel_command.h"

struct TendrelGuardPrompt {
  std::optional<TendrelCommand> command;  // none: the prompt is about an expired cache
  qint64 prefixTokens = 0;
  std::optional<double> costAfter;        // USD
  std::optional<double> costIfUntouched;  // USD
  std::optional<qint64> paybackTurns;
  std::optional<double> rateInput;        // USD per million input tokens
  double writeMultiplier = 1.25;

  bool operator==(const TendrelGuardPrompt&) const = default;
};
