#include "scm/git_actions.h"

#include "scm/git_status_queries.h"

namespace GitWorktrees {
namespace {

Output runArguments(const QStringList& arguments, std::chrono::milliseconds timeout = kQueryDeadline) {
  ToolOptions options;
  options.timeout = timeout;
  return runTool(gitPath(), arguments, options);
}

Output succeeded() {
  Output output;
  output.status = 0;
  return output;
}

bool hasHead(const QString& worktreePath) {
  return runArguments({QStringLiteral("-C"), worktreePath, QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                       QStringLiteral("-q"), QStringLiteral("HEAD")})
             .status == 0;
}

}  // namespace

Output stageAll(const QStringList& paths, const QString& worktreePath) {
  if (paths.isEmpty()) return succeeded();
  return runArguments(literalPathArguments(worktreePath, QStringList{QStringLiteral("add"), QStringLiteral("--")} + paths));
}

Output unstage(const QStringList& paths, const QString& worktreePath) {
  if (paths.isEmpty()) return succeeded();
  // "restore --staged" needs HEAD, which a repository without commits lacks.
  const QStringList command = hasHead(worktreePath)
                                  ? QStringList{QStringLiteral("restore"), QStringLiteral("--staged"), QStringLiteral("--")}
                                  : QStringList{QStringLiteral("rm"), QStringLiteral("--cached"), QStringLiteral("--quiet"),
                                                QStringLiteral("--")};
  return runArguments(literalPathArguments(worktreePath, command + paths));
}

Output discard(const QStringList& paths, const QString& worktreePath) {
  Output last = succeeded();
  for (const QString& path : paths) {
    last = runArguments(literalPathArguments(worktreePath, {QStringLiteral("restore"), QStringLiteral("--"), path}));
    if (last.status != 0) return last;
  }
  return last;
}

Output commit(const QString& message, const QString& worktreePath) {
  return runArguments({QStringLiteral("-C"), worktreePath, QStringLiteral("commit"), QStringLiteral("-m"), message},
                      kChangeDeadline);
}

}  // namespace GitWorktrees
