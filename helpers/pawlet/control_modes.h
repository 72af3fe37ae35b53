// The modes that users and scripts run from a terminal: the status probe and control.
#pragma once

#include <string>

#include "config.h"

namespace ControlModes {

struct Result {
  int status = 0;
  std::string output;
};

inline constexpr double statusWait = 3;
inline constexpr double controlWait = 5;

// Sends {"control":"status"}: "app ouvindo" and 0 when any JSON object comes back, else
// "app não está ouvindo" and 1.
Result runStatus(const Config& config);

// Sends {"control":<action>,"decision":<decision>} and prints the reply as one line of compact
// JSON, or "sem resposta"; the status is 0 either way.
Result runControl(const Config& config, const std::string& action, const std::string& decision);

// The control request's text: "control" first, then "decision", no blanks.
std::string controlRequest(const std::string& action, const std::string& decision);

}  // namespace ControlModes
