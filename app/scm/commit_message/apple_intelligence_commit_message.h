// The on-device path of commit-message generation: the context block to the model, the answer
// not yet cleaned. Without a model at all it fails at once. Blocking: call it off the main thread.
#pragma once

#include "scm/commit_message/commit_message_ai.h"

class OnDeviceModel;

namespace AppleIntelligenceCommitMessage {

CommitMessageAI::Outcome generate(const QString& contextBlock, OnDeviceModel* model);

}  // namespace AppleIntelligenceCommitMessage
