// ferrule: the agent's MCP server, and later its launcher and CLI installer. Sets the process-wide
// values, then hands the process to the mode the command line chooses.
#include "ferrule/command_line.h"
#include "ferrule/mcp_server.h"
#include "ferrule/process_values.h"
#include "ferrule/session_tools.h"
#include "ferrule/unavailable_modes.h"

int main(int argc, char** argv) {
  ProcessValues& values = ProcessValues::shared();
  ProcessValues::initialise(values);
  SessionTools::tendrelToolNames();  // filled before any thread exists
  const CommandLine::Choice choice = CommandLine::fromArgs(argc, argv).chooseMode();
  switch (choice.mode) {
    case CommandLine::Mode::InstallCli: UnavailableModes::runInstallCLI();
    case CommandLine::Mode::Launch: UnavailableModes::runLaunch(choice.take, choice.passthrough);
    case CommandLine::Mode::Server: McpServer::runServer(values);
  }
  return 1;
}
