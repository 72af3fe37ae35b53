#include "tendrel/tendrel_cli_run.h"

#include "kit/process/child_process.h"

namespace TendrelPreflightAudit {

CliRun runClaude(const QString& claudePath, const QString& cwd, const QStringList& arguments,
                 const std::optional<QString>& input, std::chrono::milliseconds timeout) {
  ChildProcess::Options options;
  options.program = claudePath;
  options.arguments = arguments;
  options.workingDirectory = cwd;
  if (input) options.input = input->toUtf8();
  options.timeout = timeout;
  const ChildProcess::Result result = ChildProcess::run(options);

  CliRun run;
  switch (result.outcome) {
    case ChildProcess::Outcome::exited: run.status = result.exitCode; break;
    case ChildProcess::Outcome::signaled: run.status = result.signal; break;
    // A program that caught SIGTERM and exited by itself reports its own code.
    case ChildProcess::Outcome::timedOut: run.status = result.signal != 0 ? result.signal : result.exitCode; break;
    case ChildProcess::Outcome::failedToStart:
      run.err = result.error;
      return run;
  }
  run.out = QString::fromUtf8(result.standardOutput);
  run.err = QString::fromUtf8(result.standardError);
  return run;
}

}  // namespace TendrelPreflightAudit
