#include "scm/commit_message/apple_intelligence_commit_message.h"

#include "kit/localization_manager.h"
#include "scm/commit_message/apple_intelligence_client.h"

namespace AppleIntelligenceCommitMessage {

CommitMessageAI::Outcome generate(const QString& contextBlock, OnDeviceModel* model) {
  if (!model) return CommitMessageAI::Outcome::failure(localized(QStringLiteral("Source Control AI Apple Unavailable OS")));
  return AppleIntelligenceClient::generatePlainText(contextBlock, *model);
}

}  // namespace AppleIntelligenceCommitMessage
