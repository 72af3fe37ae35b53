#include "ferrule/command_line.h"

#include "ferrule/process_values.h"

CommandLine CommandLine::fromArgs(int argc, const char* const* argv) {
  CommandLine line;
  if (argc > 0 && argv[0]) line.argv0 = ProcessValues::lastPathComponent(argv[0]);
  for (int i = 1; i < argc; ++i)
    if (argv[i]) line.cliArgs.emplace_back(argv[i]);
  return line;
}

CommandLine::Choice CommandLine::chooseMode() const {
  Choice choice;
  const bool firstIs = !cliArgs.empty();
  if (firstIs && cliArgs.front() == "install-cli") {
    choice.mode = Mode::InstallCli;
    return choice;
  }
  const bool launchWord = firstIs && cliArgs.front() == "launch";
  if (!launchWord && argv0 != "ambrel-claude") return choice;

  choice.mode = Mode::Launch;
  for (size_t i = launchWord ? 1 : 0; i < cliArgs.size(); ++i) {
    if (cliArgs[i] == "--take")
      choice.take = true;
    else
      choice.passthrough.push_back(cliArgs[i]);
  }
  return choice;
}
