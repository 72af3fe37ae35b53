// The git and agent-CLI side of commit-message generation: gathering the context and running the
// agent.
#include "bridge/agent_launch.h"
#include "kit/localization_manager.h"
#include "scm/commit_message/commit_message_ai.h"
#include "scm/git_status_queries.h"
#include "tendrel/tendrel_cli_run.h"

namespace CommitMessageAI {

CommitMessageAIContext gatherContext(const QString& worktreePath, const QList<GitFileStatus>& stagedRows) {
  CommitMessageAIContext context;
  context.branch = GitWorktrees::currentBranch(worktreePath);
  context.stagedSummary = formatStagedSummary(stagedRows);
  context.stagedPatch = GitWorktrees::runGitRead(worktreePath,
                                                  {QStringLiteral("diff"), QStringLiteral("--no-color"), QStringLiteral("--cached")},
                                                  kStagedDiffDeadline)
                            .out;
  return context;
}

Outcome generateViaClaudeCode(const QString& prompt, const QString& cliArgs, const QString& worktreePath) {
  const QString noCli = localized(QStringLiteral("No Claude Code Session Error"));
  const QString argsInvalid = localized(QStringLiteral("Source Control AI CLI Args Invalid"));
  const QString failed = localized(QStringLiteral("Source Control AI Claude Failed"));
  const std::optional<QString> claude = AgentLaunch::claudePath();
  if (!claude) return Outcome::failure(noCli);
  const CliArgsTokenizeOutcome tokens = tokenizeCliArgs(cliArgs);
  if (!tokens.valid) return Outcome::failure(argsInvalid);
  const TendrelPreflightAudit::CliRun run = TendrelPreflightAudit::runClaude(
      *claude, worktreePath, claudeArguments(tokens.arguments), prompt, kClaudeDeadline);
  const QString output = run.out.trimmed();
  if (run.status == 0 && !output.isEmpty()) return Outcome::success(cleanGeneratedMessage(output));
  const QString error = run.err.trimmed();
  return Outcome::failure(error.isEmpty() ? failed : error);
}

}  // namespace CommitMessageAI
