// A shell command line cut into the sub-commands the agent matches its Bash rules against, and
// the files those sub-commands write through an output redirection or `tee`. Pure text work on
// one thread; nothing is run or expanded, so a line whose meaning depends on expansion (a
// variable, a substitution, a glob, a quote in a written target) gives nothing.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace BashCommandParts {

struct Parts {
  QStringList subCommands;   // each trimmed, without the redirections that write or join outputs
  QStringList writtenFiles;  // the targets as written, in order, each once; "/dev/null" left out
  bool changesFolder = false;  // a sub-command is cd, pushd or popd
};

// The line split at &&, ||, ; and | and at line breaks outside quotes. Nothing when a part is
// empty, a quote is left open, a line is continued, the line substitutes a command ($( ), ` `,
// <( ), >( )), reads a redirected input, runs something in the background, or writes to a target
// that is not a plain word, or a sub-command starts with its redirection. ">", ">>", ">|", "N>",
// "&>", "&>>" and ">&word" write their target; "N>&M" joins descriptors and ">&-" closes one.
std::optional<Parts> split(const QString& command);

}  // namespace BashCommandParts
