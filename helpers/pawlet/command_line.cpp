#include "command_line.h"

namespace CommandLine {

Invocation parse(const std::vector<std::string>& args) {
  Invocation invocation;
  const size_t count = args.empty() ? 0 : args.size() - 1;  // arguments after the program path
  if (count == 0) return invocation;
  const std::string& first = args[1];
  if (first == "--install" || first == "--uninstall") {
    invocation.mode = first == "--install" ? Mode::install : Mode::uninstall;
    if (count >= 2) invocation.installBase = args[2];
    return invocation;
  }
  if (first == "--status") {
    invocation.mode = Mode::status;
    return invocation;
  }
  if (count == 1) return invocation;
  if (first == "--control") {
    invocation.mode = Mode::control;
    invocation.controlAction = args[2];
    if (count >= 3) invocation.controlDecision = args[3];
  }
  return invocation;
}

}  // namespace CommandLine
