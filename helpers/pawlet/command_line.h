// Which mode a pawlet run performs, chosen from its arguments.
#pragma once

#include <string>
#include <vector>

namespace CommandLine {

enum class Mode { hook, install, uninstall, status, control };

struct Invocation {
  Mode mode = Mode::hook;
  std::string installBase;      // --install's or --uninstall's folder; empty means the home folder
  std::string controlAction;    // --control's first word
  std::string controlDecision;  // --control's second word, empty when not given
};

// `args` is the whole command line, program path first. The checks run in a fixed order:
// no argument: hook; "--install" [base]; "--uninstall" [base]; "--status" [...]; any other single argument: hook;
// "--control" action [decision]; anything else: hook. "--control" alone is therefore hook mode.
Invocation parse(const std::vector<std::string>& args);

}  // namespace CommandLine
