#include "scm/pull_request/pull_request_creation.h"

#include "kit/localization_manager.h"
#include "scm/pull_request/pull_request_helper.h"
#include "worktrees/git_tool_runner.h"

namespace PullRequestCreation {

QString Outcome::failureText() const { return textKey.isEmpty() ? text : localized(textKey); }

QStringList createArguments(const Request& request) {
  const QString base = request.base.isEmpty() ? QStringLiteral("main") : request.base;
  return {QStringLiteral("pr"), QStringLiteral("create"), QStringLiteral("--base"), base,
          QStringLiteral("--head"), request.head, QStringLiteral("--title"), request.title,
          QStringLiteral("--body"), request.body};
}

Outcome run(const Request& request) {
  const auto gh = PullRequestHelper::ghPath();
  if (!gh) return {false, {}, QStringLiteral("Source Control PR Gh Missing")};
  if (request.pushFirst) {
    const GitWorktrees::Output push = GitWorktrees::runGit(
        request.worktreePath,
        {QStringLiteral("push"), QStringLiteral("-u"), QStringLiteral("origin"), QStringLiteral("HEAD")},
        GitWorktrees::kChangeDeadline);
    if (push.status != 0)
      return push.err.isEmpty() ? Outcome{false, {}, QStringLiteral("Source Control Git Error")}
                                : Outcome{false, push.err, {}};
  }
  GitWorktrees::ToolOptions options;
  options.workingDirectory = request.worktreePath;
  options.environment = PullRequestHelper::ghEnvironment();
  options.timeout = GitWorktrees::kChangeDeadline;
  const GitWorktrees::Output create = GitWorktrees::runTool(*gh, createArguments(request), options);
  if (create.status != 0)
    return {false, create.err.trimmed().isEmpty() ? create.out.trimmed() : create.err.trimmed(), {}};
  return {true, create.out.trimmed(), {}};
}

void start(QObject* context, const Request& request, std::function<void(const Outcome&)> done) {
  GitWorktrees::offload(context, [request] { return run(request); },
                        [done = std::move(done)](Outcome outcome) { done(outcome); });
}

}  // namespace PullRequestCreation
