// ferrule: the agent's MCP server, the ambrel-claude launcher and its installer. Sets the
// process-wide values, then hands the process to the mode the command line chooses.
#include "ferrule/cli_installer.h"
#include "ferrule/command_line.h"
#include "ferrule/launcher.h"
#include "ferrule/mcp_server.h"
#include "ferrule/process_values.h"
#include "ferrule/session_tools.h"

int main(int argc, char** argv) {
  ProcessValues& values = ProcessValues::shared();
  ProcessValues::initialise(values);
  SessionTools::tendrelToolNames();  // filled before any thread exists
  const CommandLine::Choice choice = CommandLine::fromArgs(argc, argv).chooseMode();
  switch (choice.mode) {
    case CommandLine::Mode::InstallCli: CliInstaller::runInstallCLI();
    case CommandLine::Mode::Launch: Launcher::runLaunch(values, choice.take, choice.passthrough);
    case CommandLine::Mode::Server: McpServer::runServer(values);
  }
  return 1;
}
