// One commit-message generation: the settings read for the repository on the main thread, then
// the context gathered, the prompt built and the chosen provider run, off the main thread.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "scm/commit_message/commit_message_ai.h"
#include "scm/commit_message/commit_message_ai_provider.h"
#include "scm/git_file_status.h"

class OnDeviceModel;

struct CommitMessageRequest {
  QString worktreePath;
  QList<GitFileStatus> stagedRows;
  CommitMessageAIProvider provider = CommitMessageAIProvider::claudeCode;
  QString templateText;
  QString cliArgs;
};

namespace CommitMessageGeneration {

// The request for `worktreePath` with the settings of `mainRoot` (none: the global ones).
CommitMessageRequest request(const QString& worktreePath, const std::optional<QString>& mainRoot,
                             const QList<GitFileStatus>& stagedRows);
// Blocking: the message, cleaned, or a failure text.
CommitMessageAI::Outcome run(const CommitMessageRequest& request, OnDeviceModel* model);

}  // namespace CommitMessageGeneration
