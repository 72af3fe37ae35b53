// ferrule's command line: the name it was started under, its words, and the mode they choose.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
  enum class Mode { Server, InstallCli, Launch };

  struct Choice {
    Mode mode = Mode::Server;
    // Launcher only: "--take" was among its words; the other words, in order, for the agent.
    bool take = false;
    std::vector<std::string> passthrough;
  };

  // The last path component of the first word; empty when there is none.
  std::string argv0;
  // The words after the first.
  std::vector<std::string> cliArgs;

  static CommandLine fromArgs(int argc, const char* const* argv);
  Choice chooseMode() const;
};
