#include "scm/commit_message/commit_message_generation.h"

#include "scm/commit_message/apple_intelligence_commit_message.h"
#include "scm/commit_message/commit_message_ai_settings.h"

namespace CommitMessageGeneration {

CommitMessageRequest request(const QString& worktreePath, const std::optional<QString>& mainRoot,
                             const QList<GitFileStatus>& stagedRows) {
  return CommitMessageRequest{worktreePath, stagedRows, CommitMessageAISettings::provider(mainRoot),
                              CommitMessageAISettings::templateText(mainRoot), CommitMessageAISettings::cliArgs(mainRoot)};
}

CommitMessageAI::Outcome run(const CommitMessageRequest& request, OnDeviceModel* model) {
  const CommitMessageAIContext context = CommitMessageAI::gatherContext(request.worktreePath, request.stagedRows);
  if (request.provider == CommitMessageAIProvider::appleIntelligence) {
    const CommitMessageAI::Outcome answer =
        AppleIntelligenceCommitMessage::generate(CommitMessageAI::buildAppleContextBlock(context), model);
    return answer.succeeded ? CommitMessageAI::Outcome::success(CommitMessageAI::cleanGeneratedMessage(answer.text))
                            : answer;
  }
  const QString prompt = CommitMessageAI::renderTemplate(request.templateText, context, CommitMessageAI::kClaudePatchBudget);
  return CommitMessageAI::generateViaClaudeCode(prompt, request.cliArgs, request.worktreePath);
}

}  // namespace CommitMessageGeneration
