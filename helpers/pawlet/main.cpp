// pawlet: the agent's permission, question and stop hook, and its installer and uninstaller.
#include <csignal>
#include <unistd.h>

#include "command_line.h"
#include "config.h"
#include "control_modes.h"
#include "hook_mode.h"
#include "installer.h"
#include "posix_io.h"

namespace {

int finish(int status, const std::string& output, const std::string& error = {}) {
  if (!output.empty()) PosixIo::writeAll(STDOUT_FILENO, output);
  if (!error.empty()) PosixIo::writeAll(STDERR_FILENO, error);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that went away (the agent, the app) must never end the process.
  std::signal(SIGPIPE, SIG_IGN);
  const Config config = Config::fromEnvironment(argc, argv);
  const CommandLine::Invocation invocation = CommandLine::parse(config.args);
  switch (invocation.mode) {
    case CommandLine::Mode::install: {
      const std::string base = invocation.installBase.empty() ? config.home : invocation.installBase;
      const Installer::Result result = Installer::install(base, Installer::commandPath(config.args[0]));
      return finish(result.status, result.output, result.error.empty() ? "" : "pawlet: " + result.error + "\n");
    }
    case CommandLine::Mode::uninstall: {
      const Installer::Result result =
          Installer::uninstall(invocation.installBase.empty() ? config.home : invocation.installBase);
      return finish(result.status, result.output, result.error.empty() ? "" : "pawlet: " + result.error + "\n");
    }
    case CommandLine::Mode::status: {
      const ControlModes::Result result = ControlModes::runStatus(config);
      return finish(result.status, result.output);
    }
    case CommandLine::Mode::control: {
      const ControlModes::Result result =
          ControlModes::runControl(config, invocation.controlAction, invocation.controlDecision);
      return finish(result.status, result.output);
    }
    case CommandLine::Mode::hook:
      break;
  }
  const std::string input = PosixIo::readAll(STDIN_FILENO).value_or(std::string());
  return finish(0, HookMode::handleHook(config, input));
}
