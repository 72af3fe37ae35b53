#include "scm/pull_request/pull_request_helper.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include "worktrees/git_read.h"

namespace PullRequestHelper {

QStringList ghCandidates() {
  return {QDir::homePath() + QStringLiteral("/.local/bin/gh"), QStringLiteral("/opt/homebrew/bin/gh"),
          QStringLiteral("/usr/local/bin/gh"), QStringLiteral("/usr/bin/gh")};
}

std::optional<QString> ghPath() {
  for (const QString& candidate : ghCandidates()) {
    const QFileInfo info(candidate);
    if (info.isFile() && info.isExecutable()) return candidate;
  }
  return std::nullopt;
}

QMap<QString, QString> ghEnvironment() { return {{QStringLiteral("GH_PROMPT_DISABLED"), QStringLiteral("1")}}; }

QStringList existingPullRequestArguments(const QString& branch) {
  return {QStringLiteral("pr"),   QStringLiteral("list"), QStringLiteral("--head"), branch,
          QStringLiteral("--state"), QStringLiteral("open"), QStringLiteral("--json"), QStringLiteral("url"),
          QStringLiteral("-q"),   QStringLiteral(".[0].url // empty")};
}

std::optional<QString> existingPullRequestURL(const QString& branch, const QString& worktreePath) {
  const auto gh = ghPath();
  if (!gh) return std::nullopt;
  GitWorktrees::ToolOptions options;
  options.workingDirectory = worktreePath;
  options.environment = ghEnvironment();
  options.timeout = GitWorktrees::kQueryDeadline;
  const GitWorktrees::Output output = GitWorktrees::runTool(*gh, existingPullRequestArguments(branch), options);
  if (output.status != 0) return std::nullopt;
  const QString url = output.out.trimmed();
  if (url.isEmpty()) return std::nullopt;
  return url;
}

bool hasOriginRemote(const QString& worktreePath) {
  return GitWorktrees::runGitRead(worktreePath, {QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("origin")})
             .status == 0;
}

}  // namespace PullRequestHelper

namespace GitWorktrees {

QString defaultRemoteBaseBranch(const QString& worktreePath) {
  const Output head = runGitRead(worktreePath, {QStringLiteral("symbolic-ref"), QStringLiteral("refs/remotes/origin/HEAD")});
  if (head.status == 0) {
    const QString ref = head.out.trimmed();
    const QString prefix = QStringLiteral("refs/remotes/origin/");
    // The whole name after the remote's prefix: "release/2.0" stays itself.
    if (ref.startsWith(prefix) && ref.size() > prefix.size()) return ref.mid(prefix.size());
    const QStringList pieces = ref.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!pieces.isEmpty()) return pieces.last();
  }
  for (const QString& candidate : {QStringLiteral("main"), QStringLiteral("master")})
    if (runGitRead(worktreePath, {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("origin/") + candidate})
            .status == 0)
      return candidate;
  return QStringLiteral("main");
}

}  // namespace GitWorktrees
