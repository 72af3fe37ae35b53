// One run of the agent's command-line program, for the short questions the supervisor and the
// commit-message generator ask it: the plugin and MCP listings, a message written from a prompt.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace TendrelPreflightAudit {

struct CliRun {
  // The exit code; the number of the signal that ended the program (15 or 9 after a deadline);
  // -1 when it never started.
  int status = -1;
  QString out;  // standard output, UTF-8 with U+FFFD for bad bytes
  QString err;  // standard error; why it could not start when status is -1
  bool operator==(const CliRun&) const = default;
};

// Runs `claudePath` (no shell) in `cwd` with `arguments`, writing `input` to its standard input
// (/dev/null when absent). At `timeout` the program's process group gets SIGTERM, then SIGKILL
// two seconds later. Never throws. Blocking: run it through GitWorktrees::offload, never on the
// main thread.
CliRun runClaude(const QString& claudePath, const QString& cwd, const QStringList& arguments,
                 const std::optional<QString>& input, std::chrono::milliseconds timeout);

}  // namespace TendrelPreflightAudit
