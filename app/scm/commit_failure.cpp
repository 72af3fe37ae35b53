#include "scm/commit_failure.h"

#include <QStringList>

#include "kit/localization_manager.h"

namespace CommitFailure {

namespace {

// git's proposals, as it prints them: `git config --global user.email "you@example.com"` and
// the same for user.name.
QStringList identityCommands(const QStringList& lines) {
  QStringList commands;
  for (const QString& line : lines) {
    const QString command = line.trimmed();
    if (command.startsWith(QStringLiteral("git config ")) && command.contains(QStringLiteral(" user.")))
      commands.append(command);
  }
  return commands;
}

// git's closing line ("fatal: unable to auto-detect email address (got 'root@host.(none)')").
QString fatalLine(const QStringList& lines) {
  for (auto line = lines.crbegin(); line != lines.crend(); ++line)
    if (line->trimmed().startsWith(QStringLiteral("fatal:"))) return line->trimmed();
  return {};
}

}  // namespace

bool isUnknownIdentity(const QString& gitError) {
  return gitError.contains(QStringLiteral("Author identity unknown")) ||
         gitError.contains(QStringLiteral("Committer identity unknown"));
}

QString reason(const QString& gitError) {
  const QString whole = gitError.trimmed();
  if (whole.isEmpty()) return localized(QStringLiteral("Source Control Git Error"));
  if (!isUnknownIdentity(whole)) return whole;
  const QStringList lines = whole.split(QLatin1Char('\n'));
  const QStringList commands = identityCommands(lines);
  // Without the commands to show, git's own text says the most.
  if (commands.isEmpty()) return whole;
  QStringList parts{localized(QStringLiteral("Source Control Commit Identity Unknown")), commands.join(QLatin1Char('\n')),
                    localized(QStringLiteral("Source Control Commit Identity Here Only"))};
  if (const QString fatal = fatalLine(lines); !fatal.isEmpty()) parts.append(fatal);
  return parts.join(QStringLiteral("\n\n"));
}

}  // namespace CommitFailure
