// The process-wide values of one pawlet run, read once from the environment at start.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "language/helper_language.h"

struct Config {
  static constexpr double defaultWait = 590;
  // The line the agent's terminal shows while a hook waits.
  static constexpr HelperLanguage::Text statusMessage{"Aguardando gesto (ambrel)...", "Waiting for a gesture (ambrel)..."};

  std::string home;        // HOME as given (even empty), else the user's home from the system
  std::string socketPath;  // AMBREL_SOCKET, else home + "/.ambrel/hook.sock"
  double waitSeconds = defaultWait;   // AMBREL_WAIT: a permission request's wait
  double questionWait = defaultWait;  // AMBREL_QUESTION_WAIT: a question's wait
  std::vector<std::string> args;      // the command line, program path first

  // Reads the environment of this process.
  static Config fromEnvironment(int argc, char** argv);

  // A wait variable's value: only text that is wholly one decimal floating-point number
  // (optional sign, digits, decimal point, exponent) counts; anything else, or no value, gives
  // nothing and the caller uses the default.
  static std::optional<double> parseWait(const char* text);
};
